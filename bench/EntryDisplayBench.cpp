// Opening entries that are hard to lay out: in the commentary and book panes' entry view
// and in the entry editor, each laid out whole (more than a window shows at first). The
// cases are the hostile ones (a megabyte of "#", a long paragraph without a blank, deeply
// nested tables) and the largest entries the format stores: a text of varied words whose
// compressed form is near the format's limit, and the largest entry the readers inflate.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <random>

#include "modules/EntryFormat.h"
#include "modules/TQMBible.h"
#include "render/ResourceView.h"
#include "support/TestSupport.h"
#include "usermodules/EditorSurface.h"

namespace {

std::string Repeat(const std::string& part, size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

// Paragraphs of words drawn at random from a small vocabulary: compresses about as well as
// real commentary text; about 250 KB stay under the format's compressed limit.
std::string VariedWords(size_t bytes) {
    static const char* const kWords[] = {"the",   "LORD",     "spake",   "unto",  "Moses", "saying",
                                         "grace", "covenant", "kingdom", "faith", "and",   "of",
                                         "which", "heaven",   "earth",   "light", "word",  "shall"};
    std::mt19937 random(7);
    std::string text = "<p>";
    while (text.size() < bytes) {
        text += kWords[random() % std::size(kWords)];
        text += random() % 40 == 0 ? ".</p>\n<p>" : " ";
    }
    return text + "</p>";
}

std::string Case(int which) {
    switch (which) {
    case 0:
        return "<p>" + std::string(1u << 20, '#') + "</p>";
    case 1:
        return "<p>" + std::string(256u << 10, '#') + "</p>";
    case 2:
        return Repeat("<table><tr><td>", 30) + "deep";
    case 3:
        return Repeat("<table><tr><td>", 500) + "deep";
    case 4:
        return VariedWords(250u << 10);
    default:
        return "<p>" + std::string(entryformat::kEntryInflateLimit, '#') + "</p>";
    }
}

const char* const kCaseNames[] = {"1 MB of #",        "256 KiB paragraph of #",
                                  "30 nested tables", "500 nested tables",
                                  "250 KB of words",  "16 MB of # (largest inflated)"};

// Lays the whole document out and draws what the window shows first.
void LayOutWhole(QTextEdit& view) {
    benchmark::DoNotOptimize(view.document()->documentLayout()->documentSize());
    benchmark::DoNotOptimize(view.viewport()->grab());
}

void EntryView(benchmark::State& state) {
    const std::string markup = Case(int(state.range(0)));
    TempDir dir;
    WriteProgramFolder(dir.Path());
    const TQMBibleModule bible(dir.File("Bibles/KJV.qmb"));
    TFrameResourceView view;
    view.resize(500, 600);
    view.SetReferenceBible(&bible);
    view.show();
    for (auto _ : state) {
        view.ShowEntry(markup, "Entry", 0, 0, {});
        LayOutWhole(view);
    }
    state.SetLabel(kCaseNames[state.range(0)]);
}

void Editor(benchmark::State& state) {
    const QString html = QString::fromStdString(Case(int(state.range(0))));
    TEditorSurface surface;
    surface.resize(600, 450);
    surface.show();
    for (auto _ : state) {
        QString rest;
        surface.ShowHtml(EditorShownPart(html, &rest)); // as the editor opens an entry
        LayOutWhole(surface);
    }
    state.SetLabel(kCaseNames[state.range(0)]);
}

BENCHMARK(EntryView)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Editor)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
