#pragma once

// Qt's own file dialogs name a file's kind in a context that some of Qt's translations lack;
// those texts are taken from the file dialog's own, which the translations do carry. Installed
// once at start, it follows whatever language the program loads later.
void DoplnitPrekladQt();
