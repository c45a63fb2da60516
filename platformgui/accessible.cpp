/*
 * Makes windows that draw their own content readable through ATK, by hanging a WidgetInfo on the
 * GTK widget and answering queries from it. The setters at the end that keep data go through
 * EnsureInfo first, which installs the accessible type before the widget's accessible is made.
 * Queries then go from accessible to widget to WidgetInfo. The children reported are the toolkit's
 * controls, followed by items that RefItem makes on demand and that look up their text by number
 * at each read. The data dies on the widget's "destroy" signal, after which lookups find none and
 * answers are empty.
 */
#include "accessible.h"

#include <gtk/gtk.h>
#include <gtk/gtk-a11y.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

// The toolkit's windows of owner-drawn controls are plain containers to the
// accessibility layer: a panel with no name, no action and no children of
// its own. Their class is given an accessible type of ours (a container
// accessible, so child controls stay where they were), which reads what the
// program said about each window from data kept on the window: a button's
// action, a list's rows as list items, text drawn on a window as labels.

namespace {

// What the program last declared a window to be. It decides whether the extra children are rows or
// drawn texts, and whether the window itself has readable text. kPlain stays for a window that
// only has drawn texts.
enum class Kind { kPlain, kButton, kLabel, kList };

// Everything said about one window, kept as qdata on its GtkWidget and owned by it.
struct WidgetInfo {
  Kind kind = Kind::kPlain;
  std::string strText;  // a label's text
  // Its presence, not kind, decides whether the "click" action is offered.
  std::function<void()> fnPress;
  platform::AccessibleRows rows;
  std::vector<std::string> texts;  // labels drawn on the window
  // The accessible objects of the rows or drawn labels, made when asked for.
  std::vector<AtkObject*> items;

  // Drops the cache's own references. An item that a screen reader still holds lives on, finds no
  // WidgetInfo and reads as empty.
  ~WidgetInfo() {
    for (AtkObject* pItem : items) {
      if (pItem != nullptr) g_object_unref(pItem);
    }
  }
};

GQuark InfoQuark() {
  static const GQuark quark = g_quark_from_static_string("snapfit-accessible-info");
  return quark;
}

// Null for a widget without data, so callers must test the result. The cast holds because only
// EnsureInfo stores data under this key.
WidgetInfo* InfoOfWidget(GtkWidget* pWidget) {
  if (pWidget == nullptr) return nullptr;
  return static_cast<WidgetInfo*>(g_object_get_qdata(G_OBJECT(pWidget), InfoQuark()));
}

// Also null once GTK has cut the accessible from its widget, and for a SnapfitItem, which is an
// AtkObject but no GtkAccessible.
WidgetInfo* InfoOfAccessible(AtkObject* pObj) {
  if (!GTK_IS_ACCESSIBLE(pObj)) return nullptr;
  return InfoOfWidget(gtk_accessible_get_widget(GTK_ACCESSIBLE(pObj)));
}

// How many children the toolkit itself gives the window (its controls).
int WidgetChildCount(AtkObject* pObj);

}  // namespace

// ---- One row of a list, or one text drawn on a window ----

struct SnapfitItem {
  // Must stay first: GObject uses a pointer to the item as a pointer to its parent type.
  AtkObject parent;
  GWeakRef owner;  // the window's accessible
  int nIndex;      // the row's or the text's number
  // Set when the item is made; chooses between rows.fnText and texts.
  gboolean bRow;
  gchar* pszName;  // the row's text as last read
};

struct SnapfitItemClass {
  AtkObjectClass parent_class;
};

GType snapfit_item_get_type();
static void snapfit_item_text_init(AtkTextIface* pIface);

G_DEFINE_TYPE_WITH_CODE(SnapfitItem, snapfit_item, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, snapfit_item_text_init))

#define SNAPFIT_TYPE_ITEM (snapfit_item_get_type())
#define SNAPFIT_ITEM(o) (G_TYPE_CHECK_INSTANCE_CAST((o), SNAPFIT_TYPE_ITEM, SnapfitItem))

namespace {

// The window's data for an item, with a reference to its accessible held in
// *ppOwner (unref it); null once the window is gone.
WidgetInfo* ItemInfo(SnapfitItem* pItem, AtkObject** ppOwner) {
  *ppOwner = static_cast<AtkObject*>(g_weak_ref_get(&pItem->owner));
  if (*ppOwner == nullptr) return nullptr;
  WidgetInfo* pInfo = InfoOfAccessible(*ppOwner);
  // Without data the reference is dropped here, so a caller that gets null has nothing to release.
  if (pInfo == nullptr) {
    g_object_unref(*ppOwner);
    *ppOwner = nullptr;
  }
  return pInfo;
}

// Looks the text up afresh, so an item that a reader keeps follows changes in the window.
std::string ItemText(SnapfitItem* pItem) {
  AtkObject* pOwner = nullptr;
  WidgetInfo* pInfo = ItemInfo(pItem, &pOwner);
  if (pInfo == nullptr) return std::string();
  std::string text;
  if (pItem->bRow) {
    // The count is asked again because rows may have gone since the item was made: item 7 of a
    // list now 5 long gives an empty text instead of calling fnText(7).
    if (pInfo->rows.fnText && pItem->nIndex < pInfo->rows.fnCount()) {
      text = pInfo->rows.fnText(pItem->nIndex);
    }
  } else if (static_cast<size_t>(pItem->nIndex) < pInfo->texts.size()) {
    text = pInfo->texts[static_cast<size_t>(pItem->nIndex)];
  }
  g_object_unref(pOwner);
  return text;
}

bool ItemSelected(SnapfitItem* pItem) {
  AtkObject* pOwner = nullptr;
  WidgetInfo* pInfo = ItemInfo(pItem, &pOwner);
  if (pInfo == nullptr) return false;
  // The range test comes before fnSelected, so the program is not asked about a row that no longer
  // exists.
  bool bSelected = pItem->bRow && pInfo->rows.fnSelected &&
                   pItem->nIndex < pInfo->rows.fnCount() && pInfo->rows.fnSelected(pItem->nIndex);
  g_object_unref(pOwner);
  return bSelected;
}

}  // namespace

// ATK leaves the returned name with the object, so it is kept in pszName and stays valid until the
// next call frees it.
static const gchar* snapfit_item_get_name(AtkObject* pObj) {
  SnapfitItem* pItem = SNAPFIT_ITEM(pObj);
  g_free(pItem->pszName);
  pItem->pszName = g_strdup(ItemText(pItem).c_str());
  return pItem->pszName;
}

// Must agree with snapfit_accessible_ref_child, which numbers the toolkit's controls first: with 2
// controls, row 3 is child 5. The result is -1 when the owner is gone.
static gint snapfit_item_get_index_in_parent(AtkObject* pObj) {
  SnapfitItem* pItem = SNAPFIT_ITEM(pObj);
  AtkObject* pOwner = static_cast<AtkObject*>(g_weak_ref_get(&pItem->owner));
  if (pOwner == nullptr) return -1;
  int nIndex = WidgetChildCount(pOwner) + pItem->nIndex;
  g_object_unref(pOwner);
  return nIndex;
}

static AtkStateSet* snapfit_item_ref_state_set(AtkObject* pObj) {
  AtkStateSet* pSet = ATK_OBJECT_CLASS(snapfit_item_parent_class)->ref_state_set(pObj);
  SnapfitItem* pItem = SNAPFIT_ITEM(pObj);
  AtkObject* pOwner = static_cast<AtkObject*>(g_weak_ref_get(&pItem->owner));
  // An item without its owner is reported as defunct and gets none of the states below.
  if (pOwner == nullptr) {
    atk_state_set_add_state(pSet, ATK_STATE_DEFUNCT);
    return pSet;
  }
  // Only the owner's existence mattered here; ItemSelected takes its own reference.
  g_object_unref(pOwner);
  atk_state_set_add_state(pSet, ATK_STATE_ENABLED);
  atk_state_set_add_state(pSet, ATK_STATE_SENSITIVE);
  atk_state_set_add_state(pSet, ATK_STATE_VISIBLE);
  atk_state_set_add_state(pSet, ATK_STATE_SHOWING);
  if (pItem->bRow) {
    atk_state_set_add_state(pSet, ATK_STATE_SELECTABLE);
    if (ItemSelected(pItem)) atk_state_set_add_state(pSet, ATK_STATE_SELECTED);
  }
  return pSet;
}

// The weak reference must be cleared while its memory still exists, since GLib knows it by
// address; the parent's finalize therefore comes last.
static void snapfit_item_finalize(GObject* pObject) {
  SnapfitItem* pItem = SNAPFIT_ITEM(pObject);
  g_weak_ref_clear(&pItem->owner);
  g_free(pItem->pszName);
  G_OBJECT_CLASS(snapfit_item_parent_class)->finalize(pObject);
}

static void snapfit_item_class_init(SnapfitItemClass* pClass) {
  AtkObjectClass* pAtk = ATK_OBJECT_CLASS(pClass);
  pAtk->get_name = snapfit_item_get_name;
  pAtk->get_index_in_parent = snapfit_item_get_index_in_parent;
  pAtk->ref_state_set = snapfit_item_ref_state_set;
  G_OBJECT_CLASS(pClass)->finalize = snapfit_item_finalize;
}

// The weak reference must be initialized before its first use; RefItem fills in the real values
// after construction.
static void snapfit_item_init(SnapfitItem* pItem) {
  g_weak_ref_init(&pItem->owner, nullptr);
  pItem->nIndex = 0;
  pItem->bRow = FALSE;
  pItem->pszName = nullptr;
}

namespace {

// Text of an AtkText implementation: characters nStart to nEnd (-1: the end).
gchar* TextRange(const std::string& strText, gint nStart, gint nEnd) {
  // Offsets count characters, not bytes: "café" has 5 bytes but 4 characters, so 1 to -1 gives
  // "afé". Both ends are clamped because g_utf8_substring needs offsets inside the string.
  glong nLength = g_utf8_strlen(strText.c_str(), -1);
  if (nEnd < 0 || nEnd > nLength) nEnd = static_cast<gint>(nLength);
  if (nStart < 0) nStart = 0;
  // An empty or reversed range still gives an allocated string, because the caller frees the
  // result.
  if (nStart >= nEnd) return g_strdup("");
  return g_utf8_substring(strText.c_str(), nStart, nEnd);
}

}  // namespace

static gchar* snapfit_item_get_text(AtkText* pText, gint nStart, gint nEnd) {
  return TextRange(ItemText(SNAPFIT_ITEM(pText)), nStart, nEnd);
}

// Counted in characters, to match the offsets that TextRange takes.
static gint snapfit_item_get_character_count(AtkText* pText) {
  return static_cast<gint>(g_utf8_strlen(ItemText(SNAPFIT_ITEM(pText)).c_str(), -1));
}

// Drawn text has no caret. The windows' text interface uses this function too.
static gint snapfit_item_get_caret_offset(AtkText*) { return 0; }

static void snapfit_item_text_init(AtkTextIface* pIface) {
  pIface->get_text = snapfit_item_get_text;
  pIface->get_character_count = snapfit_item_get_character_count;
  pIface->get_caret_offset = snapfit_item_get_caret_offset;
}

// ---- The accessible of the program's windows ----

struct SnapfitAccessible {
  // No fields follow: what is said comes from the widget's WidgetInfo at each query.
  GtkContainerAccessible parent;
};

struct SnapfitAccessibleClass {
  GtkContainerAccessibleClass parent_class;
};

GType snapfit_accessible_get_type();
static void snapfit_accessible_action_init(AtkActionIface* pIface);
static void snapfit_accessible_selection_init(AtkSelectionIface* pIface);
static void snapfit_accessible_text_init(AtkTextIface* pIface);

// The interfaces belong to the type, so a window of any kind has all three; their functions answer
// with no action, selection or text where the window's data holds none.
G_DEFINE_TYPE_WITH_CODE(SnapfitAccessible, snapfit_accessible, GTK_TYPE_CONTAINER_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, snapfit_accessible_action_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION,
                                                  snapfit_accessible_selection_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, snapfit_accessible_text_init))

#define SNAPFIT_TYPE_ACCESSIBLE (snapfit_accessible_get_type())

namespace {

int WidgetChildCount(AtkObject* pObj) {
  // On our own type the ATK call would come back through snapfit_accessible_get_n_children, which
  // calls this function again without end. So the parent class's method is called directly, which
  // leaves out rows and labels.
  if (!G_TYPE_CHECK_INSTANCE_TYPE(pObj, SNAPFIT_TYPE_ACCESSIBLE)) {
    return atk_object_get_n_accessible_children(pObj);
  }
  return ATK_OBJECT_CLASS(snapfit_accessible_parent_class)->get_n_children(pObj);
}

// The rows of a list, or the labels drawn on a window.
int ItemCount(const WidgetInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  // Rows and drawn texts share one number range and the items vector, and kind picks which is
  // counted: for a list, texts are left out.
  if (pInfo->kind == Kind::kList) return pInfo->rows.fnCount ? pInfo->rows.fnCount() : 0;
  return static_cast<int>(pInfo->texts.size());
}

// Item nIndex of the window (made the first time it is asked for), with a
// reference for the caller.
AtkObject* RefItem(AtkObject* pOwner, WidgetInfo* pInfo, int nIndex) {
  // This also refuses a null pInfo, for which ItemCount gives 0.
  if (nIndex < 0 || nIndex >= ItemCount(pInfo)) return nullptr;
  // Grown only as far as asked: row 4 asked for first makes 5 slots, four of them null. Code that
  // walks items must expect nulls.
  if (pInfo->items.size() <= static_cast<size_t>(nIndex)) {
    pInfo->items.resize(static_cast<size_t>(nIndex) + 1, nullptr);
  }
  AtkObject*& pSlot = pInfo->items[static_cast<size_t>(nIndex)];
  if (pSlot == nullptr) {
    auto* pItem = static_cast<SnapfitItem*>(g_object_new(SNAPFIT_TYPE_ITEM, nullptr));
    g_weak_ref_set(&pItem->owner, pOwner);
    pItem->nIndex = nIndex;
    pItem->bRow = pInfo->kind == Kind::kList;
    pSlot = ATK_OBJECT(pItem);
    atk_object_set_role(pSlot, pItem->bRow ? ATK_ROLE_LIST_ITEM : ATK_ROLE_LABEL);
    atk_object_set_parent(pSlot, pOwner);
  }
  // The slot keeps the first reference; the caller gets one of its own.
  return ATK_OBJECT(g_object_ref(pSlot));
}

// Runs a button's action once the event loop turns, if the window is still
// there.
gboolean RunPress(gpointer pData) {
  // Allocated by snapfit_accessible_do_action and owned here, so it is freed below whether or not
  // the window is left.
  auto* pRef = static_cast<GWeakRef*>(pData);
  // A strong reference for the length of the call, so the widget's memory stays even if the action
  // closes the window.
  auto* pWidget = static_cast<GtkWidget*>(g_weak_ref_get(pRef));
  if (pWidget != nullptr) {
    WidgetInfo* pInfo = InfoOfWidget(pWidget);
    if (pInfo != nullptr && pInfo->fnPress) {
      // Copied because the action may destroy the window or set a new action, either of which
      // would destroy the stored function while it runs.
      std::function<void()> fnPress = pInfo->fnPress;
      fnPress();
    }
    g_object_unref(pWidget);
  }
  g_weak_ref_clear(pRef);
  delete pRef;
  return G_SOURCE_REMOVE;
}

}  // namespace

static gint snapfit_accessible_get_n_children(AtkObject* pObj) {
  return WidgetChildCount(pObj) + ItemCount(InfoOfAccessible(pObj));
}

static AtkObject* snapfit_accessible_ref_child(AtkObject* pObj, gint i) {
  int nWidgets = WidgetChildCount(pObj);
  // The toolkit's controls come first; later indexes are items counted from 0, and RefItem refuses
  // those past the end.
  if (i < nWidgets) return ATK_OBJECT_CLASS(snapfit_accessible_parent_class)->ref_child(pObj, i);
  WidgetInfo* pInfo = InfoOfAccessible(pObj);
  if (pInfo == nullptr) return nullptr;
  return RefItem(pObj, pInfo, i - nWidgets);
}

static AtkStateSet* snapfit_accessible_ref_state_set(AtkObject* pObj) {
  AtkStateSet* pSet = ATK_OBJECT_CLASS(snapfit_accessible_parent_class)->ref_state_set(pObj);
  WidgetInfo* pInfo = InfoOfAccessible(pObj);
  if (pInfo != nullptr && pInfo->kind == Kind::kList) {
    atk_state_set_add_state(pSet, ATK_STATE_MULTISELECTABLE);
  }
  return pSet;
}

// The three overrides chain to the parent class, so the toolkit's own children and states stay.
static void snapfit_accessible_class_init(SnapfitAccessibleClass* pClass) {
  AtkObjectClass* pAtk = ATK_OBJECT_CLASS(pClass);
  pAtk->get_n_children = snapfit_accessible_get_n_children;
  pAtk->ref_child = snapfit_accessible_ref_child;
  pAtk->ref_state_set = snapfit_accessible_ref_state_set;
}

static void snapfit_accessible_init(SnapfitAccessible*) {}

static gint snapfit_accessible_get_n_actions(AtkAction* pAction) {
  WidgetInfo* pInfo = InfoOfAccessible(ATK_OBJECT(pAction));
  return pInfo != nullptr && pInfo->fnPress ? 1 : 0;
}

static const gchar* snapfit_accessible_action_name(AtkAction* pAction, gint i) {
  return i == 0 && snapfit_accessible_get_n_actions(pAction) == 1 ? "click" : nullptr;
}

// TRUE means that the press is queued, not that it has run.
static gboolean snapfit_accessible_do_action(AtkAction* pAction, gint i) {
  if (i != 0 || snapfit_accessible_get_n_actions(pAction) != 1) return FALSE;
  GtkWidget* pWidget = gtk_accessible_get_widget(GTK_ACCESSIBLE(pAction));
  if (pWidget == nullptr || !gtk_widget_is_sensitive(pWidget)) return FALSE;
  // On the heap because the idle call comes after this function returns, and weak so that a queued
  // press does not keep a closed window alive.
  auto* pRef = new GWeakRef;
  g_weak_ref_init(pRef, pWidget);
  g_idle_add(RunPress, pRef);
  return TRUE;
}

static void snapfit_accessible_action_init(AtkActionIface* pIface) {
  pIface->get_n_actions = snapfit_accessible_get_n_actions;
  pIface->get_name = snapfit_accessible_action_name;
  pIface->get_localized_name = snapfit_accessible_action_name;
  pIface->do_action = snapfit_accessible_do_action;
}

namespace {

// Row numbers of the selected rows.
std::vector<int> SelectedRows(const WidgetInfo* pInfo) {
  // Built anew at each call, in ascending order, with one fnSelected call per row. A selection
  // index is a place in this vector: with rows 1 and 4 selected, index 1 means row 4.
  std::vector<int> selected;
  if (pInfo == nullptr || pInfo->kind != Kind::kList || !pInfo->rows.fnSelected) return selected;
  int nCount = ItemCount(pInfo);
  for (int i = 0; i < nCount; ++i) {
    if (pInfo->rows.fnSelected(i)) selected.push_back(i);
  }
  return selected;
}

// The row of child i of a list, or -1.
int RowOfChild(AtkObject* pObj, const WidgetInfo* pInfo, gint i) {
  if (pInfo == nullptr || pInfo->kind != Kind::kList) return -1;
  // With 2 controls, child 1 is a control and gives -1, while child 2 gives row 0.
  int nRow = i - WidgetChildCount(pObj);
  return nRow >= 0 && nRow < ItemCount(pInfo) ? nRow : -1;
}

// Callers pass a row from RowOfChild or SelectedRows, so only the negative "no row" value is
// tested here, not the upper end.
bool SetRowSelected(AtkObject* pObj, int nRow, bool bSelected) {
  WidgetInfo* pInfo = InfoOfAccessible(pObj);
  if (pInfo == nullptr || nRow < 0 || !pInfo->rows.fnToggle || !pInfo->rows.fnSelected) {
    return false;
  }
  // fnToggle flips the row, so it is called only when the state differs; otherwise selecting a
  // selected row would unselect it. A row already as asked counts as success.
  if (pInfo->rows.fnSelected(nRow) != bSelected) pInfo->rows.fnToggle(nRow);
  return true;
}

}  // namespace

// Here i is a child index, controls included.
static gboolean snapfit_accessible_add_selection(AtkSelection* pSel, gint i) {
  AtkObject* pObj = ATK_OBJECT(pSel);
  return SetRowSelected(pObj, RowOfChild(pObj, InfoOfAccessible(pObj), i), true);
}

// Here i is a place among the selected rows, not a child index, so it is turned into a row number
// first.
static gboolean snapfit_accessible_remove_selection(AtkSelection* pSel, gint i) {
  std::vector<int> selected = SelectedRows(InfoOfAccessible(ATK_OBJECT(pSel)));
  if (i < 0 || static_cast<size_t>(i) >= selected.size()) return FALSE;
  return SetRowSelected(ATK_OBJECT(pSel), selected[static_cast<size_t>(i)], false);
}

static AtkObject* snapfit_accessible_ref_selection(AtkSelection* pSel, gint i) {
  AtkObject* pObj = ATK_OBJECT(pSel);
  WidgetInfo* pInfo = InfoOfAccessible(pObj);
  std::vector<int> selected = SelectedRows(pInfo);
  // This also covers a null pInfo, for which selected is empty.
  if (i < 0 || static_cast<size_t>(i) >= selected.size()) return nullptr;
  return RefItem(pObj, pInfo, selected[static_cast<size_t>(i)]);
}

static gint snapfit_accessible_get_selection_count(AtkSelection* pSel) {
  return static_cast<gint>(SelectedRows(InfoOfAccessible(ATK_OBJECT(pSel))).size());
}

static gboolean snapfit_accessible_is_child_selected(AtkSelection* pSel, gint i) {
  AtkObject* pObj = ATK_OBJECT(pSel);
  WidgetInfo* pInfo = InfoOfAccessible(pObj);
  int nRow = RowOfChild(pObj, pInfo, i);
  // RowOfChild gives -1 for a null pInfo, so testing nRow first guards the pointer.
  return nRow >= 0 && pInfo->rows.fnSelected && pInfo->rows.fnSelected(nRow);
}

static void snapfit_accessible_selection_init(AtkSelectionIface* pIface) {
  pIface->add_selection = snapfit_accessible_add_selection;
  pIface->remove_selection = snapfit_accessible_remove_selection;
  pIface->ref_selection = snapfit_accessible_ref_selection;
  pIface->get_selection_count = snapfit_accessible_get_selection_count;
  pIface->is_child_selected = snapfit_accessible_is_child_selected;
}

namespace {

// The kind is tested so that a window since made a button or a list does not read out a strText
// left from its time as a label.
std::string LabelText(AtkText* pText) {
  WidgetInfo* pInfo = InfoOfAccessible(ATK_OBJECT(pText));
  return pInfo != nullptr && pInfo->kind == Kind::kLabel ? pInfo->strText : std::string();
}

}  // namespace

static gchar* snapfit_accessible_get_text(AtkText* pText, gint nStart, gint nEnd) {
  return TextRange(LabelText(pText), nStart, nEnd);
}

static gint snapfit_accessible_get_character_count(AtkText* pText) {
  return static_cast<gint>(g_utf8_strlen(LabelText(pText).c_str(), -1));
}

static void snapfit_accessible_text_init(AtkTextIface* pIface) {
  pIface->get_text = snapfit_accessible_get_text;
  pIface->get_character_count = snapfit_accessible_get_character_count;
  pIface->get_caret_offset = snapfit_item_get_caret_offset;
}

namespace {

// The window that stands for pHandle: the window inside a scrolled window.
GtkWidget* TargetOf(void* pHandle) {
  if (pHandle == nullptr || !GTK_IS_WIDGET(pHandle)) return nullptr;
  auto* pWidget = static_cast<GtkWidget*>(pHandle);
  if (GTK_IS_SCROLLED_WINDOW(pWidget)) {
    GtkWidget* pChild = gtk_bin_get_child(GTK_BIN(pWidget));
    // A scrolled window with no child stands for itself.
    if (pChild != nullptr) return pChild;
  }
  return pWidget;
}

// Gives the window's class our accessible type (before the window's
// accessible is made) when its accessible is a plain container's.
void InstallType(GtkWidget* pWidget) {
  static std::set<GType> installed;
  GType type = G_OBJECT_TYPE(pWidget);
  if (installed.count(type) != 0) return;
  // Noted even when refused below, so each class is examined once.
  installed.insert(type);
  // The toolkit's windows of owner-drawn controls are fixed containers.
  if (!g_type_is_a(type, GTK_TYPE_FIXED) || GTK_IS_WINDOW(pWidget)) return;
  // This changes the class, so it reaches all its windows whose accessible is not made yet. One
  // without a WidgetInfo still acts as a plain container, because lookups give null.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(pWidget), SNAPFIT_TYPE_ACCESSIBLE);
}

void ForgetInfo(GtkWidget* pWidget, gpointer) {
  // Replacing the value runs the deleter set in EnsureInfo; later lookups give null.
  g_object_set_qdata(G_OBJECT(pWidget), InfoQuark(), nullptr);
}

// The window's data, made the first time; its accessible is made then too.
WidgetInfo* EnsureInfo(GtkWidget* pWidget) {
  WidgetInfo* pInfo = InfoOfWidget(pWidget);
  if (pInfo != nullptr) return pInfo;
  // Must come before the widget's accessible is asked for: GTK makes that object once, with the
  // type the class has at that time.
  InstallType(pWidget);
  pInfo = new WidgetInfo;
  g_object_set_qdata_full(G_OBJECT(pWidget), InfoQuark(), pInfo,
                          [](gpointer p) { delete static_cast<WidgetInfo*>(p); });
  // The data goes with the window, before the program's objects that its
  // functions use.
  g_signal_connect(pWidget, "destroy", G_CALLBACK(ForgetInfo), nullptr);
  return pInfo;
}

}  // namespace

namespace platform {

void SetAccessibleButton(void* pHandle, const std::string& strName, std::function<void()> fnPress) {
  GtkWidget* pWidget = TargetOf(pHandle);
  if (pWidget == nullptr) return;
  WidgetInfo* pInfo = EnsureInfo(pWidget);
  pInfo->kind = Kind::kButton;
  // A press still waiting in the event loop runs this new action, since RunPress reads fnPress
  // only when it runs.
  pInfo->fnPress = std::move(fnPress);
  AtkObject* pObj = gtk_widget_get_accessible(pWidget);
  atk_object_set_role(pObj, ATK_ROLE_PUSH_BUTTON);
  atk_object_set_name(pObj, strName.c_str());
}

void SetAccessibleLabel(void* pHandle, const std::string& strText) {
  GtkWidget* pWidget = TargetOf(pHandle);
  if (pWidget == nullptr) return;
  // Top-level windows get no WidgetInfo, so their accessible stays the toolkit's.
  if (GTK_IS_WINDOW(pWidget)) {
    AtkObject* pObj = gtk_widget_get_accessible(pWidget);
    atk_object_set_name(pObj, strText.c_str());
    atk_object_set_description(pObj, strText.c_str());
    return;
  }
  WidgetInfo* pInfo = EnsureInfo(pWidget);
  // Compared before the fields are overwritten. The kind counts too, so a first call with an empty
  // text still sets the role.
  bool bChanged = pInfo->kind != Kind::kLabel || pInfo->strText != strText;
  pInfo->kind = Kind::kLabel;
  pInfo->strText = strText;
  AtkObject* pObj = gtk_widget_get_accessible(pWidget);
  if (!bChanged) return;
  atk_object_set_role(pObj, ATK_ROLE_LABEL);
  atk_object_set_name(pObj, strText.c_str());
}

void SetAccessibleName(void* pHandle, const std::string& strName) {
  GtkWidget* pWidget = TargetOf(pHandle);
  if (pWidget == nullptr) return;
  // Only the ATK name is set: no WidgetInfo is made, and the role stays as it is.
  atk_object_set_name(gtk_widget_get_accessible(pWidget), strName.c_str());
}

void SetAccessibleTextChild(void* pHandle, int nIndex, const std::string& strText) {
  GtkWidget* pWidget = TargetOf(pHandle);
  if (pWidget == nullptr || nIndex < 0) return;
  WidgetInfo* pInfo = EnsureInfo(pWidget);
  AtkObject* pObj = gtk_widget_get_accessible(pWidget);
  size_t n = static_cast<size_t>(nIndex);
  // The same text again sends no signal, so repeated paints do not disturb readers.
  if (pInfo->texts.size() > n && pInfo->texts[n] == strText) return;
  // Numbers skipped over become labels with empty text: setting text 2 first makes three.
  if (pInfo->texts.size() <= n) pInfo->texts.resize(n + 1);
  pInfo->texts[n] = strText;
  if (pInfo->items.size() > n && pInfo->items[n] != nullptr) {
    // Readers that keep the name hear of the new one.
    g_object_notify(G_OBJECT(pInfo->items[n]), "accessible-name");
  } else {
    // The position counts the controls first, as ref_child does: 3 controls and text 1 give child
    // 4. No object is passed, so the item is still made only when asked for.
    g_signal_emit_by_name(pObj, "children-changed::add", WidgetChildCount(pObj) + nIndex,
                          nullptr);
  }
}

void SetAccessibleList(void* pHandle, const std::string& strName, AccessibleRows rows) {
  // Used only after TargetOf has checked that the handle is a widget.
  auto* pOuter = static_cast<GtkWidget*>(pHandle);
  GtkWidget* pWidget = TargetOf(pHandle);
  if (pWidget == nullptr) return;
  WidgetInfo* pInfo = EnsureInfo(pWidget);
  pInfo->kind = Kind::kList;
  // Screen reader queries call these functions later, so what they refer to must last until the
  // widget is destroyed or another list is set.
  pInfo->rows = std::move(rows);
  AtkObject* pObj = gtk_widget_get_accessible(pWidget);
  atk_object_set_role(pObj, ATK_ROLE_LIST);
  atk_object_set_name(pObj, strName.c_str());
  // A scrolled window around the list gets the same name.
  if (pOuter != pWidget) atk_object_set_name(gtk_widget_get_accessible(pOuter), strName.c_str());
}

void NotifyAccessibleRowsChanged(void* pHandle) {
  GtkWidget* pWidget = TargetOf(pHandle);
  WidgetInfo* pInfo = InfoOfWidget(pWidget);
  if (pInfo == nullptr || pInfo->kind != Kind::kList) return;
  AtkObject* pObj = gtk_widget_get_accessible(pWidget);
  // The program's rows must have changed before this call, because fnCount is asked here for the
  // new count.
  int nCount = ItemCount(pInfo);
  int nBase = WidgetChildCount(pObj);
  // Rows past the end go; the others are read afresh.
  while (static_cast<int>(pInfo->items.size()) > nCount) {
    // Taken from the back, so the positions of the remaining items hold. With 2 controls, 5 items
    // and 3 rows left, children 6 and 5 are announced.
    AtkObject* pItem = pInfo->items.back();
    pInfo->items.pop_back();
    // A row that was never asked for has no object to announce or release.
    if (pItem == nullptr) continue;
    int nIndex = static_cast<int>(pInfo->items.size());
    g_signal_emit_by_name(pObj, "children-changed::remove", nBase + nIndex, pItem);
    atk_object_notify_state_change(pItem, ATK_STATE_DEFUNCT, TRUE);
    // Released last, because the signals above still pass the object on.
    g_object_unref(pItem);
  }
  // Sent even when no item went, since texts or selection may have changed while the count stayed
  // the same.
  g_signal_emit_by_name(pObj, "visible-data-changed");
  g_signal_emit_by_name(pObj, "selection-changed");
}

}  // namespace platform
