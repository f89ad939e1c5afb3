#pragma once
// The question asked when a catalogue is needed and none is open.
class QWidget;

// 100: open one, 101: no, 102: create a new one (any other id when the box was closed).
int OtazkaBezDatabaze(QWidget *parent);
