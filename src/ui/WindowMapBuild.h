#pragma once
// Map builds of the main window: the map engine run against the window's own
// sink on a thread of the session's map builds.
class TForm1;

// Starts a build of the view around the position the window's fields hold,
// read now: a refused point is said and builds nothing. GUI thread; returns
// at once.
void StartMapBuild(TForm1& form);
