#pragma once
#include <memory>

#include <QSettings>

#include "settings/QMProperties.h"

// The settings live in the per-user INI file "Quillmere 4" of the platform's
// configuration folder (~/.config/Quillmere 4.ini), with the history lists of the
// query boxes in its section "MRUs".
inline constexpr char kSettingsStoreName[] = "Quillmere 4";
inline constexpr char kSettingsWriteError[] = "Error: Unable to write configuration to Registry.";

std::unique_ptr<QSettings> OpenSettingsStore();

// Sets the defaults, choosing the pane font among the installed fonts (needs a
// QGuiApplication).
void SetDefaultSettings(TQMProperties& properties = Properties());

// Reads the store into the settings; a store that cannot be read leaves every default.
void LoadSettings(TQMProperties& properties = Properties());

// Writes the settings. When the store cannot be written nothing is changed in it, the
// user is told (unless `showErrors` is off) which file and why, and the result is false.
bool SaveSettings(const TQMProperties& properties = Properties(), bool showErrors = true);
