#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Reads a printed PDF back with poppler's tools (pdfinfo, pdftotext; scripts/setup installs
// them), independently of the code that wrote it.

// The output of a poppler tool, or a null string when it could not run or failed.
inline QString RunPdfTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "Pages:" of pdfinfo, or -1 when the file cannot be read as a PDF.
inline int PdfPageCount(const QString& path) {
    const QRegularExpressionMatch match =
        QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
            .match(RunPdfTool("pdfinfo", {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of one page (1-based), lines as laid out.
inline QString PdfPageText(const QString& path, int page) {
    return RunPdfTool("pdftotext",
                      {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
}

// The page size in points, as "width x height".
inline QString PdfPageSize(const QString& path) {
    const QRegularExpressionMatch match =
        QRegularExpression("^Page size:\\s+([\\d.]+) x ([\\d.]+)", QRegularExpression::MultilineOption)
            .match(RunPdfTool("pdfinfo", {path}));
    return match.hasMatch() ? match.captured(1) + " x " + match.captured(2) : QString();
}
