/*
 * Replaces each caption in place by what Msg returns for it. The current caption is itself the
 * key, so a second run would look up the already replaced texts.
 */
#include "captions.h"

#include "about_box.h"
#include "draw_kit.h"
#include "player_menu.h"
#include "runtime/msg.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"
#include "script_dialogs.h"

namespace mevok {

void RelabelCaptions(TScriptDialogs& dialogs, TAboutBox& about, TPlayerMenu& menu) {
  // The input box's "OK" keeps its caption: it is no key of the table.
  dialogs.inputBox.title = Msg(dialogs.inputBox.title);
  dialogs.inputBox.label = Msg(dialogs.inputBox.label);
  dialogs.inputBox.cancelCaption = Msg(dialogs.inputBox.cancelCaption);
  dialogs.selectBox.title = Msg(dialogs.selectBox.title);
  dialogs.selectBox.captions[0] = Msg(dialogs.selectBox.captions[0]);
  dialogs.selectBox.captions[1] = Msg(dialogs.selectBox.captions[1]);
  for (std::string* label : about.Labels()) *label = Msg(*label);
  menu.Relabel([](const std::string& caption) { return Msg(caption); });
  // Converted because the drawing code takes the family name as UTF-8, unlike the captions, which
  // stay in script encoding.
  dialogs.fontFamily = ScriptTextToUtf8(Msg("Arial"));
}

}  // namespace mevok
