/*
 * Builds the window's fixed texts as lists with one string per log line. The strings carry no line
 * breaks of their own, because LogMemo::AddLines puts a break between lines.
 */
#include "app/form1_texts.h"

namespace qm::app {

// Adjacent strings without a comma between them would join into one line, so the comma here is
// what makes two.
QStringList InitialLogLines() {
  return {
      QStringLiteral("If you find some bugs - you can write to the mail:"),
      QStringLiteral("the Quillmoor project (see its issue tracker)"),
  };
}

// The second line holds Cyrillic and is decoded with fromUtf8, so this source has to stay saved as
// UTF-8. Windows-1251 has these letters too, which lets them survive EncodeLog.
QStringList HelpLines() {
  return {
      QStringLiteral("->>>>>>Help....."),
      QString::fromUtf8("See menu - all easy! (я знаю вы во всем сами с усами, зачем вы вообще "
                        "нажали эту кнопочку? :)"),
      QStringLiteral("...and if you want clear log memo - do double click..."),
      QStringLiteral("...and before using this programm, unpak data from 3DO cd-rom (search "
                     "DISCPEEL from Harkel or Cubewarden from Velloran)..."),
      QStringLiteral("...and for STREAMS clic to (>) for frame change, (->) for play, (X) for "
                     "stop..."),
      QStringLiteral("...is it all..."),
  };
}

// The empty first string leaves a blank line between About and whatever the log already holds. The
// title is appended as passed, directly after the space that ends the heading.
QStringList AboutLines(const QString& appTitle) {
  return {
      QString(),
      QStringLiteral("->>>>>>About..... ") + appTitle,
      QStringLiteral("Quillmoor project, work begun on 15.12.2026"),
      QStringLiteral("Great thanks for help:"),
      QStringLiteral("    the writers of the 3DO developer documentation - for the CEL format"),
      QStringLiteral("    the FFmpeg project (ffmpeg.org) - for a Cinepak decoder to test against"),
      QStringLiteral("means:"),
      QStringLiteral(" + CEL partial support"),
      QStringLiteral(" + IMAG 16-bit support"),
      QStringLiteral(" + BANNERs support"),
      QStringLiteral(" + STREAM CPAK video support"),
      QStringLiteral(" + accessible - Save to BMP"),
      QStringLiteral("far & near planes:"),
      QStringLiteral(" - full support CEL format"),
      QStringLiteral(" - full support STREAM format"),
      QStringLiteral(" - support archeves of anim and others data"),
      QStringLiteral(" - to AVI converter"),
      QStringLiteral(" - include direct cd-rom & iso explorer"),
      QStringLiteral(" *** up to v.0.0.2: "),
      QStringLiteral(" +BIG file extraction added "),
  };
}

}  // namespace qm::app
