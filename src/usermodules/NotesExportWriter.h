#pragma once
#include <QByteArray>
#include <string>

#include "usermodules/NotesExport.h"

// The bytes of a notes export file in the format: HTML and Markdown as UTF-8 text, an
// OpenDocument text or a PDF document laid out as the program prints. `notes` from
// CollectNotes(source). Empty with `error` set when the document could not be made.
QByteArray NotesExportBytes(const NotesExportSource& source, const std::vector<ExportedNote>& notes,
                            NotesFormat format, std::string* error);

// Collects the notes and writes the export file in place of `path`, so that a failed write
// leaves the file that was there. False with `error` set (with NoNotesMessage when there is
// nothing to export, and then nothing is written). `noteCount`, when given, gets the number of
// notes written.
bool WriteNotesExport(const NotesExportSource& source, NotesFormat format, const std::string& path,
                      std::string* error, size_t* noteCount = nullptr);
