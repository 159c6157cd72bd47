#pragma once
// One polling pass over the phone's SMS memory, run on its own worker thread
// per tick of Timer1. Every window change of a pass goes through the
// window's bridge, and the pass waits for it; once the bridge is closed the
// pass ends at once and uses the port no more.
#include <string>

class TForm1;

// Entry of a pass's worker thread.
void PollThreadProc(TForm1& form);

// Reads, logs, deletes and handles one memory cell (from 1). trackerNumber is
// the tracker's number as the settings hold it. False when the window can no
// longer be reached, so the pass must end.
bool ProcessSmsCell(TForm1& form, int cell, const std::string& trackerNumber);

// True when the text holds "TR101", "TR102", "Longitude =" or "Device Over ".
bool IsTrackerMessage(const std::string& text);

// Whether a message from sender may be taken as the tracker's. Until a number
// is entered (empty, no digit, or the design value "80000000000") every sender
// may; after that, the last ten digits of both numbers must agree, so that
// "+79161234567" and "89161234567" are the same phone.
bool SenderIsTracker(const std::string& sender, const std::string& trackerNumber);

// The memory a pass selects for a ComboBox4 index: index + 1, the phone's own
// memory (2) when nothing is selected.
int StorageForIndex(int comboIndex);
