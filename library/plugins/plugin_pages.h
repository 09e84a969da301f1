#pragma once
// Inside the plug-in dialog: the state its two pages share, and the check-mark trees both use.
#include <string>
#include <vector>

#include "library/plugins/plugin_dialog.h"
#include "platform/windows/messages.h"

namespace korvel::plugins::detail {

// A tree item of a page: a root (record null) for table entry `entry`, or one of its records.
struct MarkNode {
  HTREEITEM item = nullptr;
  int entry = 0;
  void* record = nullptr;
};

struct PluginDialogState {
  PluginDialogHost* host = nullptr;
  HWND dialog = nullptr, eventPage = nullptr, infoPage = nullptr;
  PluginEventRecord* selected = nullptr;

  std::vector<MarkNode> eventNodes;
  PluginEventRecord* named = nullptr;  // the event whose name the name box shows
  ShownName shown;
  bool guard = false;  // the page itself is changing its boxes

  std::vector<MarkNode> infoNodes;
};

// Sent by a page to the dialog after a plug-in's setup window returned S_OK.
constexpr UINT kReloadPlugins = WM_APP + 71;

// The label of a table entry's root: its name, marked when it has a setup window.
std::string RootLabel(const char* name, bool hasSetup);
// A root's mark from the Use of its items: checked when all are (or there are none), unchecked
// when none is, half-checked otherwise.
int RootMark(const std::vector<int>& uses);

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, const std::string& text, int mark,
                         LPARAM data);
int TreeMark(HWND tree, HTREEITEM item);
void SetTreeMark(HWND tree, HTREEITEM item, int mark);

// What a click on a check mark means for the model: useOf reads a record's Use.
struct MarkClick {
  const MarkNode* node = nullptr;  // null: no mark changed
  int use = 0;                     // the Use the node's records get
};
MarkClick ResolveMarkClick(HWND tree, const std::vector<MarkNode>& nodes, int (*useOf)(void*));
// The marks of every node from the model.
void RefreshMarks(HWND tree, const std::vector<MarkNode>& nodes, int (*useOf)(void*));
const MarkNode* SelectedNode(HWND tree, const std::vector<MarkNode>& nodes);

INT_PTR EventPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR InfoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
void FillEventPage(PluginDialogState& state);
void FillInfoPage(PluginDialogState& state);
void SelectEvent(PluginDialogState& state, PluginEventRecord* record);
// When the dialog closes: the three check boxes into the settings, and a place in the display
// order for every item that has none.
void StoreInfoPage(PluginDialogState& state);
// Both pages forget their tree items (the records' tree-item fields go back to null).
void ForgetTreeItems(PluginDialogState& state);

}  // namespace korvel::plugins::detail
