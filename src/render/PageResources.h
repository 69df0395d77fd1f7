#pragma once
#include <QString>
#include <QUrl>
#include <QVariant>

// The pictures folder pages may show pictures from: the program folder's "Images/". Until
// it is set every picture is a placeholder.
void SetPageImageFolder(const QString& folder);

// What a page gets for a resource it names (a QTextDocument resource type): a picture or
// style sheet below the pictures folder, read from a regular file within the size and
// pixel limits; otherwise a placeholder picture or an empty style sheet. Never an invalid
// or null value, so that the document does not go on to read the name itself.
QVariant LoadPageResource(int type, const QUrl& name);
