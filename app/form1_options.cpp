// The Options menu and the status line.

#include <QLabel>
#include <QSettings>

#include "app/file_list_box.h"
#include "app/form1.h"

namespace qm::app {
namespace {

const QString kExtendedKey = QStringLiteral("reading/extended");
const QString kPlaceKey = QStringLiteral("window/geometry");

}  // namespace

void TForm1::LoadOptions() {
  if (unit_.Settings) unit_.Viewer.extended = unit_.Settings->value(kExtendedKey, false).toBool();
}

void TForm1::RestorePlace() {
  if (unit_.Settings && unit_.Settings->contains(kPlaceKey)) {
    restoreGeometry(unit_.Settings->value(kPlaceKey).toByteArray());
  }
}

void TForm1::RememberPlace() {
  if (unit_.Settings) unit_.Settings->setValue(kPlaceKey, saveGeometry());
}

void TForm1::ExtendedReading1Click() {
  unit_.Viewer.extended = ExtendedReading1->isChecked();
  if (unit_.Settings) unit_.Settings->setValue(kExtendedKey, unit_.Viewer.extended);
  // Disc images are folders only with the switch on.
  if (!unit_.Viewer.extended) LeaveDiscImage();
  // The selected file is read again under the new switch, as selecting it would.
  if (!FileListBox1->FileName().isEmpty()) FileListBox1Change();
}

void TForm1::ShowStatus(const QString& text) { StatusLine->SetSentence(text); }

QString TForm1::StatusText() const { return StatusLine->text(); }

}  // namespace qm::app
