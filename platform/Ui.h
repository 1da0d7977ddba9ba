// The user interface of the system's own windows: forms laid out at design time, the
// controls on them (VB's intrinsic controls and the Windows common controls) with their
// properties and events, window placement and the screen.
//
// A form is made from its layout by name (CreateForm) and is not loaded yet. Reading or
// writing a property of the form or of one of its controls loads it first -- the window is
// created with the design-time state and the Load event runs -- as touching a VB form does.
// Unload destroys the window; touching the form again loads it afresh, with design texts.
// Looking a control up and connecting to events do not load the form.
//
// Sizes and places are in twips (1/1440 inch; 15 twips per pixel on the usual screen). Rows
// of lists count from 0, items of the common controls' collections (tabs, list items,
// column headers) from 1, as the real controls count them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComError.h"
#include "platform/Events.h"
#include "platform/Variant.h"

namespace platform::ui {

// ---- Constants, with VB's names ----
constexpr int16_t vbModeless = 0, vbModal = 1;                          // Show
constexpr int16_t vbDefault = 0, vbArrow = 1, vbHourglass = 11;         // MousePointer
constexpr int16_t vbUnchecked = 0, vbChecked = 1, vbGrayed = 2;         // CheckBox.Value
constexpr int16_t vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2,  // UnloadMode
    vbAppTaskManager = 3, vbFormOwner = 5;
constexpr int16_t vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2;  // ComboBox.Style
constexpr int16_t vbListBoxStandard = 0, vbListBoxCheckbox = 1;                     // ListBox.Style
constexpr int16_t lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3;        // ListView.View

// Errors the forms and controls raise, with the numbers and texts VB and the common
// controls give them.
namespace uierr {
constexpr int32_t ObjectWasUnloaded = 364;          // "Object was unloaded"
constexpr int32_t InvalidPropertyValue = 380;       // "Invalid property value"
constexpr int32_t InvalidPropertyArrayIndex = 381;  // "Invalid property array index"
constexpr int32_t TextReadOnly = 383;               // "'Text' property is read-only"
constexpr int32_t FormAlreadyDisplayed = 400;       // "Form already displayed; can't show modally"
constexpr int32_t ControlArrayElementMissing = 340; // "Control array element 'N' doesn't exist"
constexpr int32_t ControlNotFound = 730;            // "Control 'NAME' not found"
constexpr int32_t IndexOutOfBounds = 35600;         // "Index out of bounds"
constexpr int32_t ElementNotFound = 35601;          // "Element not found"
constexpr int32_t KeyNotUnique = 35602;             // "Key is not unique in collection"
}  // namespace uierr

enum class ControlKind {
  Label, TextBox, ComboBox, ListBox, CheckBox, OptionButton, CommandButton, Frame, PictureBox,
  Image, Line, Shape, TabStrip, ListView, ProgressBar, DTPicker
};

class Form;

// ---- Every control ----
// Click, DblClick, GotFocus, LostFocus and KeyPress are raised by the kinds that have them
// (a label never gets the focus, a line never a click).
class Control : public IDispatch {
 public:
  virtual std::string Name() const = 0;
  // The control's index in its control array; -1 for a control outside any array.
  virtual int16_t Index() const = 0;
  virtual ControlKind Kind() const = 0;

  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool value) = 0;
  virtual int32_t Left() const = 0;
  virtual void SetLeft(int32_t twips) = 0;
  virtual int32_t Top() const = 0;
  virtual void SetTop(int32_t twips) = 0;
  // Negative sizes raise 380.
  virtual int32_t Width() const = 0;
  virtual void SetWidth(int32_t twips) = 0;
  virtual int32_t Height() const = 0;
  virtual void SetHeight(int32_t twips) = 0;
  virtual int16_t TabIndex() const = 0;
  virtual void SetTabIndex(int16_t value) = 0;
  virtual std::string Tag() const = 0;
  virtual void SetTag(const std::string& value) = 0;
  virtual std::string ToolTipText() const = 0;
  virtual void SetToolTipText(const std::string& value) = 0;
  virtual bool FontBold() const = 0;
  virtual void SetFontBold(bool value) = 0;

  // Moves the keyboard focus here. Raises 5 when the control cannot take it: a kind without
  // focus, hidden or disabled (itself or a container), or its form not shown.
  virtual void SetFocus() = 0;
  // Repaints (the window shows its current state).
  virtual void Refresh() = 0;

  virtual Event<>& Click() = 0;
  virtual Event<>& DblClick() = 0;
  virtual Event<>& GotFocus() = 0;
  virtual Event<>& LostFocus() = 0;
  // KeyAscii by reference: a handler may replace the character or cancel it with 0.
  virtual Event<int16_t&>& KeyPress() = 0;
};

// Controls that show a caption: labels, buttons, check boxes, option buttons, frames.
class CaptionedControl : public Control {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& value) = 0;
};

class Label : public CaptionedControl {};

class Frame : public CaptionedControl {};

class CommandButton : public CaptionedControl {
 public:
  virtual bool Default() const = 0;  // Enter presses it
  virtual bool Cancel() const = 0;   // Esc presses it
  // Pictures are named images of the window's resources ("" for none).
  virtual std::string Picture() const = 0;
  virtual void SetPicture(const std::string& picture) = 0;
  virtual std::string DownPicture() const = 0;
  virtual void SetDownPicture(const std::string& picture) = 0;
  // Setting True presses the button (raises Click).
  virtual void SetValue(bool value) = 0;
};

class CheckBox : public CaptionedControl {
 public:
  virtual int16_t Value() const = 0;  // vbUnchecked, vbChecked, vbGrayed
  // A new value raises Click, as a click of the user does; other values than 0 to 2 raise 380.
  virtual void SetValue(int16_t value) = 0;
};

// Option buttons in one container (form, frame or picture box) exclude one another.
class OptionButton : public CaptionedControl {
 public:
  virtual bool Value() const = 0;
  // Setting True clears the other option buttons of the container and raises Click when the
  // button was not set.
  virtual void SetValue(bool value) = 0;
};

class PictureBox : public Control {
 public:
  virtual std::string Picture() const = 0;
  virtual void SetPicture(const std::string& picture) = 0;
};

class Image : public Control {
 public:
  virtual std::string Picture() const = 0;
  virtual void SetPicture(const std::string& picture) = 0;
};

class TextBox : public Control {
 public:
  virtual std::string Text() const = 0;
  // A different text raises Change.
  virtual void SetText(const std::string& value) = 0;
  virtual bool Locked() const = 0;
  virtual void SetLocked(bool value) = 0;
  virtual Event<>& Change() = 0;
};

// ---- List and combo boxes ----
// Rows count from 0 and may carry several columns (column 0 is what List(row) gives).
// Setting ListIndex to another row raises Click; AddItem and RemoveItem keep the chosen row
// chosen (removing it chooses none).
class ListControl : public Control {
 public:
  virtual int32_t ListCount() const = 0;
  // The text of a row (column 0); "" for the row -1 or a row past the end, 381 below -1.
  virtual std::string List(int32_t row) const = 0;
  // The text of a row and column; 381 for a row or column outside the list.
  virtual std::string List(int32_t row, int32_t column) const = 0;
  virtual void SetList(int32_t row, const std::string& text) = 0;  // 381 outside the list
  virtual void SetList(int32_t row, int32_t column, const std::string& text) = 0;
  // Appends, or inserts at the position (0 to ListCount, else 5); a sorted list puts the
  // row at its place in the order of the texts (letter case ignored).
  virtual void AddItem(const std::string& text) = 0;
  virtual void AddItem(const std::string& text, int32_t index) = 0;
  virtual void RemoveItem(int32_t index) = 0;  // 5 outside the list
  virtual void Clear() = 0;
  // The chosen row, -1 for none; setting a value outside -1 .. ListCount-1 raises 380.
  virtual int32_t ListIndex() const = 0;
  virtual void SetListIndex(int32_t row) = 0;
  virtual int32_t ItemData(int32_t row) const = 0;  // 381 outside the list
  virtual void SetItemData(int32_t row, int32_t value) = 0;
  // The row the last AddItem put its text into.
  virtual int32_t NewIndex() const = 0;
  virtual int32_t TopIndex() const = 0;
  virtual void SetTopIndex(int32_t row) = 0;  // 380 outside the list
  virtual int32_t ColumnCount() const = 0;
  virtual void SetColumnCount(int32_t count) = 0;  // 380 below 1
  // The chosen row's text (a list box), the text field (a combo box).
  virtual std::string Text() const = 0;
};

class ListBox : public ListControl {
 public:
  virtual int16_t Style() const = 0;  // vbListBoxStandard, vbListBoxCheckbox
  // Whether the row is checked (check-box list) or chosen (standard list); 381 outside the
  // list. Changing a check raises ItemCheck with the row, the list already showing the new
  // state; choosing a row of a standard list sets ListIndex.
  virtual bool Selected(int32_t row) const = 0;
  virtual void SetSelected(int32_t row, bool value) = 0;
  virtual int32_t SelCount() const = 0;
  virtual Event<int16_t>& ItemCheck() = 0;
};

class ComboBox : public ListControl {
 public:
  virtual int16_t Style() const = 0;  // vbComboDropdown, vbComboSimple, vbComboDropdownList
  // A different text raises Change and leaves no row chosen. A drop-down list takes only the
  // text of one of its rows (choosing it), else 383.
  virtual void SetText(const std::string& value) = 0;
  virtual Event<>& Change() = 0;
};

// ---- Common controls ----
class ProgressBar : public Control {
 public:
  virtual double Min() const = 0;
  virtual void SetMin(double value) = 0;  // 380 unless below Max
  virtual double Max() const = 0;
  virtual void SetMax(double value) = 0;  // 380 unless above Min
  virtual double Value() const = 0;
  // A value outside Min .. Max raises 380 "Invalid property value".
  virtual void SetValue(double value) = 0;
};

// A date picker. Setting Year, Month or Day keeps the other two parts; a day that the new
// month lacks becomes its last day, so that setting Year, Month and Day in turn ends on the
// date given. Day outside the month, Month outside 1..12 and dates outside the picker's
// range (1601 to 9999) raise 380.
class DTPicker : public Control {
 public:
  virtual double Value() const = 0;  // OLE date
  virtual void SetValue(double oleDate) = 0;
  virtual int16_t Year() const = 0;
  virtual void SetYear(int16_t value) = 0;
  virtual int16_t Month() const = 0;
  virtual void SetMonth(int16_t value) = 0;
  virtual int16_t Day() const = 0;
  virtual void SetDay(int16_t value) = 0;
  // Raised when the user changes the date.
  virtual Event<>& Change() = 0;
};

class Tab : public IDispatch {
 public:
  virtual int32_t Index() const = 0;
  virtual std::string Key() const = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& value) = 0;
  virtual bool Selected() const = 0;
  // Selecting another tab raises the tab strip's Click.
  virtual void SetSelected(bool value) = 0;
  virtual std::string Tag() const = 0;
  virtual void SetTag(const std::string& value) = 0;
};

// Items count from 1. A position outside the collection raises 35600, an unknown key 35601,
// a key that is already used 35602.
class Tabs : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  virtual std::shared_ptr<Tab> Item(int32_t index) const = 0;
  virtual std::shared_ptr<Tab> Item(const std::string& key) const = 0;
  // Index 0 appends.
  virtual std::shared_ptr<Tab> Add(int32_t index, const std::string& key, const std::string& caption) = 0;
  virtual void Remove(int32_t index) = 0;
  virtual void Remove(const std::string& key) = 0;
  virtual void Clear() = 0;
};

class TabStrip : public Control {
 public:
  virtual std::shared_ptr<platform::ui::Tabs> Tabs() = 0;
  virtual std::shared_ptr<Tab> SelectedItem() const = 0;  // nullptr when there are no tabs
  virtual void SetSelectedItem(const std::shared_ptr<Tab>& tab) = 0;
};

class ListItem : public IDispatch {
 public:
  virtual int32_t Index() const = 0;
  virtual std::string Key() const = 0;
  virtual void SetKey(const std::string& key) = 0;  // 35602 when another item has it
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // Column 1 .. ColumnHeaders.Count-1 of the row; other columns raise 380.
  virtual std::string SubItems(int32_t column) const = 0;
  virtual void SetSubItems(int32_t column, const std::string& text) = 0;
  virtual bool Selected() const = 0;
  virtual void SetSelected(bool value) = 0;  // in code: no ItemClick
  virtual std::string Tag() const = 0;
  virtual void SetTag(const std::string& value) = 0;
};

class ListItems : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  virtual std::shared_ptr<ListItem> Item(int32_t index) const = 0;
  virtual std::shared_ptr<ListItem> Item(const std::string& key) const = 0;
  // Index 0 appends; otherwise the new item takes that position (1 .. Count+1).
  virtual std::shared_ptr<ListItem> Add(int32_t index, const std::string& key, const std::string& text) = 0;
  virtual void Remove(int32_t index) = 0;
  virtual void Remove(const std::string& key) = 0;
  virtual void Clear() = 0;
};

class ColumnHeader : public IDispatch {
 public:
  virtual int32_t Index() const = 0;
  virtual std::string Key() const = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual int32_t Width() const = 0;
  virtual void SetWidth(int32_t twips) = 0;
};

class ColumnHeaders : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  virtual std::shared_ptr<ColumnHeader> Item(int32_t index) const = 0;
  virtual std::shared_ptr<ColumnHeader> Item(const std::string& key) const = 0;
  virtual std::shared_ptr<ColumnHeader> Add(int32_t index, const std::string& key,
                                            const std::string& text, int32_t width) = 0;
  virtual void Remove(int32_t index) = 0;
  virtual void Clear() = 0;
};

class ListView : public Control {
 public:
  virtual std::shared_ptr<platform::ui::ListItems> ListItems() = 0;
  virtual std::shared_ptr<platform::ui::ColumnHeaders> ColumnHeaders() = 0;
  virtual std::shared_ptr<ListItem> SelectedItem() const = 0;  // nullptr for none
  virtual void SetSelectedItem(const std::shared_ptr<ListItem>& item) = 0;
  virtual int16_t View() const = 0;
  virtual void SetView(int16_t view) = 0;
  // The user clicked a row (not raised when code selects one).
  virtual Event<std::shared_ptr<ListItem>>& ItemClick() = 0;
};

// ---- Windows that hold controls: forms and user controls ----
class ControlContainer : public IDispatch {
 public:
  // Controls by name: a control outside any array, or a member of a control array. An
  // unknown name raises 730; an array name without index, or an index with a plain name, 5;
  // an index the array lacks, 340.
  virtual std::shared_ptr<Control> ControlByName(const std::string& name) const = 0;
  virtual std::shared_ptr<Control> ControlByName(const std::string& name, int16_t index) const = 0;
  // The members of a control array in index order (730 for an unknown name).
  virtual std::vector<std::shared_ptr<Control>> ControlArray(const std::string& name) const = 0;
  virtual std::vector<std::shared_ptr<Control>> Controls() const = 0;

  template <class T>
  std::shared_ptr<T> ControlAs(const std::string& name) const {
    return Typed<T>(ControlByName(name));
  }
  template <class T>
  std::shared_ptr<T> ControlAs(const std::string& name, int16_t index) const {
    return Typed<T>(ControlByName(name, index));
  }

 private:
  template <class T>
  static std::shared_ptr<T> Typed(const std::shared_ptr<Control>& c) {
    auto t = std::dynamic_pointer_cast<T>(c);
    if (!t) throw ComError(errnum::TypeMismatch, "Type mismatch");
    return t;
  }
};

// ---- Forms ----
class Form : public ControlContainer {
 public:
  virtual std::string Name() const = 0;
  virtual bool IsLoaded() const = 0;
  // Loads the form when it is not loaded (VB's Load statement): the window is made with the
  // design-time state and the Load event runs.
  virtual void Load() = 0;
  // Shows the window; modal runs the message loop until the window is hidden or unloaded and
  // then returns. Showing modally a form that is shown raises 400; a form unloaded while it
  // was loading raises 364. The owner is the window it is centred on (when its layout asks).
  virtual void Show(int16_t modal) = 0;
  virtual void Show(int16_t modal, const std::shared_ptr<Form>& owner) = 0;
  virtual void Hide() = 0;
  // VB's Unload statement: QueryUnload (vbFormCode), then Unload; either may cancel.
  virtual void Unload() = 0;

  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& value) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool value) = 0;  // True shows modeless, False hides
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  // The outer window, in twips.
  virtual int32_t Left() const = 0;
  virtual void SetLeft(int32_t twips) = 0;
  virtual int32_t Top() const = 0;
  virtual void SetTop(int32_t twips) = 0;
  virtual int32_t Width() const = 0;
  virtual void SetWidth(int32_t twips) = 0;
  virtual int32_t Height() const = 0;
  virtual void SetHeight(int32_t twips) = 0;
  // The client area, in twips.
  virtual int32_t ScaleWidth() const = 0;
  virtual int32_t ScaleHeight() const = 0;
  virtual int16_t MousePointer() const = 0;
  virtual void SetMousePointer(int16_t pointer) = 0;  // vbDefault, vbHourglass, ...
  // The window handle (for window placement); a new one after each load.
  virtual std::intptr_t hWnd() = 0;
  virtual std::shared_ptr<Control> ActiveControl() const = 0;  // nullptr for none
  virtual void Refresh() = 0;

  virtual Event<>& OnLoad() = 0;
  virtual Event<>& OnActivate() = 0;
  virtual Event<>& OnDeactivate() = 0;
  // Cancel by reference; UnloadMode vbFormControlMenu (the close box), vbFormCode, ...
  virtual Event<int16_t&, int16_t>& OnQueryUnload() = 0;
  virtual Event<int16_t&>& OnUnload() = 0;
};

// A new instance of the form laid out under that name, not loaded yet. Raises 5 for a name
// without a layout.
std::shared_ptr<Form> CreateForm(const std::string& formName);

// ---- User controls (VB's UserControl) ----
// The surface of an ActiveX control that a library of the system implements: its child
// controls, laid out at design time by a layout whose root is <usercontrol>, exist from the
// moment it is made (the control's Initialize) until its last reference goes (Terminate). It
// has no window of its own: its container (a custom task pane) shows it in the container's
// window, and the user can act on it only while the container shows it.
class UserControl : public ControlContainer {
 public:
  virtual std::string Name() const = 0;
  // The design size, in twips; the children keep their places whatever the container's size.
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Whether its container shows it now.
  virtual bool Shown() const = 0;
};

// A new user control laid out under that name. Raises 5 for a name without a layout or whose
// layout is a form's.
std::shared_ptr<UserControl> CreateUserControl(const std::string& layoutName);

// What an ActiveX control offers the container that hosts it (IOleObject and its in-place
// window in COM): the user control it draws on. A container asks the object it created from a
// ProgID for this interface; an object without it is hosted without a surface.
class ActiveXControl {
 public:
  virtual ~ActiveXControl() = default;
  virtual std::shared_ptr<UserControl> HostedSurface() = 0;
};

// The Screen object: its size and the mouse pointer shown over every window of the process.
class Screen : public IDispatch {
 public:
  virtual int32_t Width() const = 0;  // twips
  virtual int32_t Height() const = 0;
  virtual int32_t TwipsPerPixelX() const = 0;
  virtual int32_t TwipsPerPixelY() const = 0;
  virtual int16_t MousePointer() const = 0;
  virtual void SetMousePointer(int16_t pointer) = 0;
  virtual std::shared_ptr<Form> ActiveForm() const = 0;  // nullptr when none is active
};
std::shared_ptr<Screen> GetScreen();

}  // namespace platform::ui

namespace platform::win {

// ---- Window placement (SetWindowPos) ----
using HWND = std::intptr_t;
constexpr HWND HWND_TOP = 0, HWND_BOTTOM = 1, HWND_TOPMOST = -1, HWND_NOTOPMOST = -2;
constexpr uint32_t SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
                   SWP_NOACTIVATE = 0x0010, SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;
constexpr long ERROR_INVALID_WINDOW_HANDLE = 1400;

// Places and sizes one of the process's windows (in pixels), changes its z-order (HWND_TOPMOST
// keeps it above every window that is not topmost) and shows or hides it. Nonzero on
// success; 0 with GetLastError ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
int SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, uint32_t flags);

}  // namespace platform::win
