// What screen readers and speech input learn about the units beyond what
// the system's standard accessible objects give: annotations through the
// system's accessible-property service (oleacc, looked up at run time), and
// the events that announce a changed text. Every call goes on silently
// where the service is missing or refuses (Wine answers E_NOTIMPL).
#pragma once

#include <windows.h>

#include <string>

namespace qingwu::platform {

// The window's client object is a polite live region: a screen reader reads
// its new name out when told, without interrupting the user.
void MarkPoliteLiveRegion(HWND window);

// The client object's description (a tooltip's text, read after the name).
void SetAccessibleDescription(HWND window, const std::wstring& text);

// Tells screen readers that the window's text has changed: a name change
// where the system did not raise one for the text itself, then the live
// region change.
void AnnounceTextChange(HWND window);

// Lets go of the service; before COM goes, at shutdown.
void ReleaseAccessibility();

}  // namespace qingwu::platform
