#pragma once
#include "settings/QMProperties.h"

// Settings with every stored value changed from its default (strings with blanks,
// commas, quotes and accented letters included), for round-trip tests.
TQMProperties ChangedSettings();
