#pragma once

// Asks whether to erase every stored Quillmere 4 setting and, on Yes, deletes the whole
// settings store with all its sections. Nothing is reported: the answer No, a missing
// store and a failed deletion all end silently. Needs a QApplication.
void RunSettingsRemoval();
