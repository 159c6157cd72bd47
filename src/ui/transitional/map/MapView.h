#pragma once
// The name under which the polling pass still includes the window's map build;
// it goes once the pass includes ui/WindowMapBuild.h itself.
#include "ui/WindowMapBuild.h"
