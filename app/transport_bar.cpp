/*
 * Builds the controls once, then lets Show copy each playback position into them. User actions
 * travel the other way, through the On... callbacks, which may be left unset and are tested before
 * each call. Show moves the seek slider with its signals blocked, so playback progress is not
 * mistaken for a seek by the user.
 */
#include "app/transport_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <cmath>

namespace qm::app {
namespace {

constexpr int kSoundSteps = 1000;  // the slider's steps over a stream of sound only

// Rounds to tenths before splitting off the minutes, so 59.97 seconds becomes 600 tenths and reads
// 01:00.0, not 00:60.0. Negative times count as 0, and minutes run past 59 because there is no
// hours field.
QString Clock(double seconds) {
  const double tenths = std::round(std::max(0.0, seconds) * 10.0);
  const auto minutes = static_cast<int>(tenths / 600.0);
  return QStringLiteral("%1:%2")
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg((tenths - minutes * 600.0) / 10.0, 4, 'f', 1, QLatin1Char('0'));
}

}  // namespace

QString PositionText(const PlaybackPosition& at) {
  const QString times = Clock(at.seconds) + QStringLiteral(" / ") + Clock(at.totalSeconds);
  if (at.count == 0) return times;
  return QStringLiteral("%1 %2 of %3  ").arg(at.unit).arg(at.index + 1).arg(at.count) + times;
}

TransportBar::TransportBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TransportBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  Play = new QToolButton(this);
  Play->setObjectName(QStringLiteral("TransportPlay"));
  Step = new QToolButton(this);
  Step->setObjectName(QStringLiteral("TransportStep"));
  Step->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  Step->setToolTip(QStringLiteral("Step (.)"));
  Seek = new QSlider(Qt::Horizontal, this);
  Seek->setObjectName(QStringLiteral("TransportSeek"));
  Position = new QLabel(this);
  Position->setObjectName(QStringLiteral("TransportPosition"));
  Volume = new QSlider(Qt::Horizontal, this);
  Volume->setObjectName(QStringLiteral("TransportVolume"));
  Volume->setRange(0, 100);
  Volume->setValue(100);
  Volume->setMaximumWidth(80);
  Volume->setToolTip(QStringLiteral("Volume"));
  layout->addWidget(Play);
  layout->addWidget(Step);
  layout->addWidget(Seek, 1);
  layout->addWidget(Position);
  layout->addWidget(Volume);
  // The buttons leave the keys with the window, whose Space and "." they repeat.
  for (QWidget* w : std::initializer_list<QWidget*>{Play, Step, Seek, Volume}) {
    w->setFocusPolicy(Qt::NoFocus);
  }
  connect(Play, &QToolButton::clicked, this, [this] {
    if (OnPlayOrStop) OnPlayOrStop();
  });
  connect(Step, &QToolButton::clicked, this, [this] {
    if (OnStep) OnStep();
  });
  // valueChanged also fires when code sets the value, which is why Show needs its signal blocker.
  connect(Seek, &QSlider::valueChanged, this, [this](int index) {
    if (OnSeek) OnSeek(index);
  });
  connect(Volume, &QSlider::valueChanged, this, [this](int volume) {
    if (OnVolume) OnVolume(volume / 100.0);
  });
  // Explicitly hidden, so showing the parent does not reveal the bar before Show has something to
  // present.
  hide();
}

void TransportBar::Show(const PlaybackPosition& at) {
  // fresh_ lets the first call through even when the position equals the default one in shown_.
  if (!fresh_ && at == shown_) return;
  fresh_ = false;
  shown_ = at;
  setVisible(at.count > 1 || at.sound);
  // Asks whether the bar would be visible once its parent is, so its controls are kept current
  // even while the window itself is hidden.
  if (!isVisibleTo(parentWidget())) return;
  Play->setIcon(style()->standardIcon(at.playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
  Play->setToolTip(at.playing ? QStringLiteral("Stop (Space)") : QStringLiteral("Play (Space)"));
  Step->setVisible(at.count > 1);
  // Sound alone has no pictures to seek to; its slider shows how far it has played.
  Seek->setEnabled(at.count > 1);
  // Holds until the function returns, covering both setRange, which can clamp the value, and
  // setValue.
  const QSignalBlocker quiet(Seek);
  if (at.count > 1) {
    // The range goes first because setValue clamps to the range in force.
    Seek->setRange(0, at.count - 1);
    Seek->setValue(at.index);
  } else {
    // Also reached by a single picture with sound. At 1.5 of 4 seconds the slider stands at 375;
    // an unknown length of 0 stays at the start instead of dividing by zero.
    Seek->setRange(0, kSoundSteps);
    Seek->setValue(at.totalSeconds > 0
                       ? static_cast<int>(std::lround(at.seconds / at.totalSeconds * kSoundSteps))
                       : 0);
  }
  Position->setText(PositionText(at));
  Volume->setVisible(at.sound);
}

}  // namespace qm::app
