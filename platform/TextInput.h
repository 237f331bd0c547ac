#pragma once
// Text entry through the OS window. Typed text arrives as WM_CHAR messages
// carrying GBK bytes (a two-byte character as two messages, lead byte first).
// While an input method composes a character, its composition text is kept
// here and each change is announced with WM_IME_COMPOSITION, so the edit box
// can show it at its caret before it is committed.
#include <string>
#include <string_view>

#include "interfaces/WinGeometry.h"

void StartTextInput();
void StopTextInput();
bool IsTextInputActive();
// Where the input method's candidate window goes (window coordinates): the
// caret of the edit box.
void SetTextInputRect(const RECT& rect);

// The composition being typed (GBK; empty when none) and its cursor as a
// byte offset into it.
const std::string& CompositionText();
size_t CompositionCursor();
// Called by the OS window with the input method's UTF-8 text and its cursor
// in characters; characters GBK cannot hold are left out.
void SetCompositionUtf8(std::string_view utf8, int cursorChars);
void ClearComposition();
