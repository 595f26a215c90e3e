#pragma once

class QDialog;

// A dialog that is built once and shown again and again keeps its fields'
// completers, and a completer can show its list of names on its own: when
// a folder listing it waited for comes in, even after the dialog has
// closed. That list, a window of its own, would then stay over the window
// beneath and swallow the next click there.
//
// After this call, whenever the dialog hides, each of its completers lets go
// of its field: its list hides and cannot show again while the dialog is
// gone. Each field takes its completer back when the dialog shows again.
void letCompletionsCloseWithDialog(QDialog* dialog);
