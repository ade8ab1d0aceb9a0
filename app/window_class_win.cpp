/*
 * Builds window-class descriptions with the shared defaults and registers each class only when the
 * instance does not have it yet.
 */
#include "app/window_class_win.h"

#include "app/shell_state_win.h"

WNDCLASSEXW WindowClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = AppInstance();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  return windowClass;
}

bool RegisterWindowClass(const WNDCLASSEXW& windowClass, bool* registered) {
  if (registered != nullptr) *registered = false;
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  // An existing class counts as success with *registered left false, so a repeated registration
  // does not fail.
  if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) return true;
  if (RegisterClassExW(&windowClass) == 0) return false;
  if (registered != nullptr) *registered = true;
  return true;
}
