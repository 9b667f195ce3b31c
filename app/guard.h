#pragma once
// Where control passes from Qt into the window's own code (a click, a pick, a timer tick), an
// exception must not travel back through Qt: it ends the handler here and goes to `report`,
// which shows it in the standard error box. Whatever the handler did before stays done.

#include <QString>
#include <exception>
#include <functional>
#include <new>

namespace qm::app {

template <typename Body>
void RunGuarded(const std::function<void(const QString&)>& report, Body&& body) {
  QString message;
  try {
    body();
    return;
  } catch (const std::bad_alloc&) {
    message = QStringLiteral("Not enough memory to finish this.");
  } catch (const std::exception& e) {
    message = QString::fromLocal8Bit(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown failure.");
  }
  if (report) report(message);
}

}  // namespace qm::app
