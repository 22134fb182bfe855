// The base of every unit kind: one child window made from one entry of the
// window definition, with the common properties every kind shares.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "model/ids.h"
#include "model/property_value.h"
#include "model/unit_table.h"
#include "platform/handles.h"

namespace qingwu::platform {

class FormWindow;

// The calls that hook windows' messages, replaceable so tests can make them
// fail: SetWindowSubclass (windows a unit watches, a named window class) and
// SetWindowLongPtrW (a unit's own control, by its window procedure). Null
// puts the system's back.
using SubclassCall = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);
using WindowLongCall = LONG_PTR(WINAPI*)(HWND, int, LONG_PTR);
void SetHookCallsForTesting(SubclassCall subclass, WindowLongCall set_window_long);
// Hooks `window`'s messages through the subclass call in use.
bool Subclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data);

class Unit {
 public:
  Unit(const UnitEntry& entry, FormWindow& form) : entry_(entry), form_(form) {}
  virtual ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // Creates the unit's window as a child of `parent`, hidden, at its stored
  // rectangle. `style` carries WS_DISABLED / WS_TABSTOP from the entry.
  // Returns false when the window cannot be made.
  virtual bool Create(HWND parent, DWORD style) = 0;

  // Called once the form window is shown, last entry first.
  virtual void OnWindowUp() {}

  // Messages about this unit that its parent passes back to it
  // (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM). Returns whether the
  // unit answered, with the answer in *result.
  virtual bool OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

  // The window has moved to a display of another scale (form().dpi() is
  // the new one): the unit takes its rectangle, fonts and pictures anew.
  // The base moves and sizes the window; kinds add what they draw with.
  virtual void OnDpiChanged(int old_dpi);

  // Whether the unit's kind can hold the keyboard focus.
  virtual bool CanTakeFocus() const { return false; }

  PropertyValue Read(PropertyIndex property);
  void Write(PropertyIndex property, PropertyValue value);

  // Shows or hides the window without activating it. The visible property
  // is separate: a tab page hides its units without changing it.
  void ShowWindowNoActivate(bool show);
  bool visible_property() const { return visible_; }

  HWND hwnd() const { return window_.get(); }
  const UnitEntry& entry() const { return entry_; }
  UnitId id() const { return entry_.id; }

  // Teardown in order: stop taking messages, then destroy the window if it
  // is still alive. A kind that owns more windows destroys them first.
  virtual void Destroy();

 protected:
  virtual PropertyValue ReadOwn(PropertyIndex property);
  virtual void WriteOwn(PropertyIndex property, PropertyValue value);

  // Creates a system control as the unit's window, at its stored
  // rectangle; with `subclass` set, its messages pass OnMessage first. A
  // unit without the behaviour it hooks is not made: false, window gone.
  bool CreateChild(DWORD ex_style, const wchar_t* window_class, const wchar_t* text, DWORD style, HWND parent,
                   bool subclass);

  // A window class of the kind's own, registered on first use.
  struct OwnClass {
    const wchar_t* name;
    UINT style;
    HBRUSH background;
  };
  // Creates the unit's window of its own class; every message passes
  // OnMessage first, from WM_NCCREATE on.
  bool CreateOwnChild(const OwnClass& own_class, DWORD ex_style, const wchar_t* text, DWORD style,
                      HWND parent);

  // Messages of the unit's window. Returning false passes the message on
  // to the control, or to DefWindowProc for a class of the kind's own.
  virtual bool OnMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

  // The control's own procedure, for a subclassed unit's OnMessage.
  LRESULT CallBaseProc(UINT message, WPARAM wparam, LPARAM lparam);

  void RaiseEvent(EventIndex event);
  FormWindow& form() const { return form_; }
  // The stored rectangle at the window's scale, in the parent's client area.
  RECT DeviceRect() const;

  // Makes `owned` (a window the unit owns besides its own, e.g. a tooltip)
  // forget its handle when the system destroys that window. False when the
  // window cannot be watched.
  static bool ForgetAtDestroy(UniqueWindow& owned);

  UniqueWindow window_;

 private:
  RECT LiveRect() const;
  // At the window's WM_NCDESTROY: the handle is no longer ours.
  void ForgetWindow();

  static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK OwnClassProc(HWND, UINT, WPARAM, LPARAM);

  const UnitEntry& entry_;
  FormWindow& form_;
  bool visible_ = true;
  WNDPROC base_proc_ = nullptr;  // the control's own, when subclassed
};

}  // namespace qingwu::platform
