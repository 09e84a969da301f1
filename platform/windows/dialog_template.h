#pragma once
// Dialog templates: the data half of a dialog.  A template names its resource, its caption and
// size, and its controls (id, kind, text, rectangle in dialog units, style).  Templates are
// registered by name once, where the dialog's code lives, with KORVEL_DIALOG_TEMPLATE.
#include <string>
#include <vector>

#include "platform/windows/module.h"
#include "platform/windows/types.h"

namespace korvel::win {

enum class ControlKind {
  Static,          // text; the style ES_CENTER or ES_RIGHT aligns it
  Frame,           // an empty frame, usually a placeholder for a custom control
  Button,          // push button
  DefaultButton,   // the push button that Enter presses
  OwnerDrawButton, // a push button its dialog paints (WM_DRAWITEM)
  CheckBox,        // automatic check box
  RadioButton,     // automatic radio button; WS_GROUP starts a group
  GroupBox,
  Edit,            // ES_NUMBER accepts digits only; a length limit comes by EM_LIMITTEXT
  Spin,            // up-down arrows, stepping the control before them
  ComboBox,        // editable field with a list
  DropDownList,    // list only
  ListBox,         // LBS_EXTENDEDSEL / LBS_MULTIPLESEL, LBS_OWNERDRAWFIXED, item data
  Tab,
  Tree,            // items with check marks
  Progress,
  Animation,       // plays a frame strip (animation.h)
  ListView,        // report view: columns, rows with sub-items (list_view.h)
  RichEdit,        // rich text (rich_edit.h); ES_MULTILINE | ES_WANTRETURN takes Enter as a new paragraph
};

const char* ControlKindName(ControlKind kind);

struct ControlTemplate {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  DWORD style = 0;
};

struct DialogTemplate {
  std::string name;       // the resource name, "DLG_CALCULATOR"
  std::string caption;
  int width = 0, height = 0;  // dialog units
  std::vector<ControlTemplate> controls;
  DWORD style = 0;
};

// For trying a dialog by hand (korvel dialog NAME): opens it with sample data.
using DialogOpener = void (*)(HWND owner);

// Templates belong to the module that registers them (KORVEL_DIALOG_TEMPLATE passes the
// caller's): two modules may each have a "DLG_HELP".  A dialog made by name takes the template
// of the calling module, or, when that module has none, the first one registered.
bool RegisterDialogTemplate(HINSTANCE module, const DialogTemplate& dialog,
                            DialogOpener opener = nullptr);
bool RegisterDialogTemplate(const DialogTemplate& dialog, DialogOpener opener = nullptr);
// The template named name of module (null: of any module, the first registered), falling back
// to the first registered when module has none.
const DialogTemplate* FindDialogTemplate(const std::string& name, HINSTANCE module = nullptr);
DialogOpener FindDialogOpener(const std::string& name, HINSTANCE module = nullptr);
std::vector<std::string> DialogTemplateNames();

// What a dialog opened for trying handed back on OK, for korvel dialog to print: the members of
// a JSON object ("\"time\": 1305"), in the system's text.  The last report wins.
void ReportDialogResult(const std::string& members);
// The report, and forgets it ("" when none came).
std::string TakeDialogResult();
// text as a JSON string literal: quotes, backslashes and control characters escaped.
std::string JsonQuoted(const std::string& text);

// Pixels per dialog unit (horizontal units are a quarter of the dialog font's average
// character width, vertical ones an eighth of its height).
constexpr int kDialogBaseX = 7;
constexpr int kDialogBaseY = 15;
inline RECT DialogUnitsToPixels(int x, int y, int width, int height) {
  return RECT{x * kDialogBaseX / 4, y * kDialogBaseY / 8, (x + width) * kDialogBaseX / 4,
              (y + height) * kDialogBaseY / 8};
}

}  // namespace korvel::win

#define KORVEL_DIALOG_CAT2(a, b) a##b
#define KORVEL_DIALOG_CAT(a, b) KORVEL_DIALOG_CAT2(a, b)
#define KORVEL_DIALOG_TEMPLATE(...)                                      \
  static const bool KORVEL_DIALOG_CAT(korvel_dialog_template_, __LINE__) = \
      ::korvel::win::RegisterDialogTemplate(::korvel::win::ThisModule(), __VA_ARGS__)
