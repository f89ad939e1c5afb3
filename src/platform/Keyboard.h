#pragma once
// Whether Ctrl is held while the current input event is handled (adds a sort column, for one).
bool JeStisknutCtrl();
