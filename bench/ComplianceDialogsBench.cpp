// The compliance dialogs: Markdown legal texts to rich text beside cmark's own HTML renderer, the
// phrase lookup with parameters, and a dialog shown and hidden through the queue.
#include <benchmark/benchmark.h>

#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "framework/consent/Formatters/RichTextFormatter.h"
#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "framework/consent/UI/ComplianceDialogController.h"
#include "framework/consent/Util.h"
#include "framework/core/Logging/Logger.h"

namespace {

using Corvane::Framework::Services::Compliance::Util;
using Corvane::Framework::Services::Compliance::Localization::Phrase;
using Corvane::Framework::Services::Compliance::Localization::Translator;
using namespace Corvane::Framework::Services::Compliance::UI;

// The phrase tables and the logo as the game ships them.
std::filesystem::path ShippedResources() {
    // The source path ends in bench/ComplianceDialogsBench.cpp, so the first parent_path gives
    // bench and the second the root that also holds framework. The path is fixed when the file is
    // compiled: the source tree must still be there at run time, and moving this file to another
    // depth breaks the lookup.
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "framework" / "consent" /
           "Resources";
}

// A figure without a peer.
void ReportFigure(std::string name, double value, const char* unit, Bench::Target target) {
    // The peer's name and ratio keep the defaults of Bench::Figure, and the target applies to the
    // value itself.
    Bench::Figure figure;
    figure.name = std::move(name);
    figure.value = value;
    figure.unit = unit;
    figure.target = target;
    Bench::Report(std::move(figure));
}

// A legal text of about 20 KB: headings, paragraphs with bold words and links, tight and loose
// lists, a struck phrase and a quote.
std::string LegalText() {
    std::string text;
    // The size is tested before a section is added, so the text ends on a whole section and
    // overshoots 20,480 bytes by less than one section.
    for (int section = 1; text.size() < 20 * 1024; ++section) {
        text += "## " + std::to_string(section) + ". What we collect and why\n\n";
        text +=
            "We collect **limited information** about your device, such as its advertising identifier, "
            "and about how you play, so that we can keep the game running and show you ads. Read our "
            "[Terms of Service](https://legal.example.com/tos) and our "
            "[Privacy Policy](https://legal.example.com/privacy) to learn more. We ~~never~~ do not sell "
            "your personal information.\n\n";
        text += "- device identifiers\n- approximate location\n- game progress and purchases\n\n";
        // The blank line between the two items makes this list loose, which CommonMark renders
        // with a paragraph inside each item; the bullets above have none and stay tight.
        text += "1. You may ask for a copy of your data.\n\n2. You may ask us to delete it.\n\n";
        text += "> Requests are answered within 30 days.\n\n";
    }
    return text;
}

// What cmark itself makes of the text: its HTML.
std::string CmarkHtml(const std::string& markdown) {
    // The strikethrough extension must be attached before the text is fed, or the ~~never~~ in the
    // legal text would stay literal and the two sides would do different work.
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    (void)cmark_parser_attach_syntax_extension(
        parser,
        Corvane::Framework::Services::Compliance::Formatters::RichTextFormatter::StrikethroughExtension());
    cmark_parser_feed(parser, markdown.data(), markdown.size());
    cmark_node* document = cmark_parser_finish(parser);
    // The renderer takes the extension list from the parser, so the parser has to stay alive until
    // the HTML is made.
    char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
    // The HTML is a C buffer that the caller owns. It is copied into the string first and then
    // released with free; the node tree and the parser are two more separate releases.
    std::string out(html);
    free(html);
    cmark_node_free(document);
    cmark_parser_free(parser);
    return out;
}

void BM_ComplianceDialogs_MarkdownToRichText(benchmark::State& state) {
    const std::string text = LegalText();
    Bench::PairTiming timing;
    for (auto _ : state) {
        // Both sides get the same text, and their runs are interleaved so that a change in the
        // machine's speed during the measurement touches both.
        timing = Bench::Interleave([&] { benchmark::DoNotOptimize(Util::MarkDownToRichText(text)); },
                                   [&] { benchmark::DoNotOptimize(CmarkHtml(text)); }, 20, 41);
    }
    // The timings are seconds per call, so size over time gives the throughput: 20,480 bytes are
    // about 0.0195 MB, and a call of 0.0001 s would count as about 195 MB/s.
    const double megabytes = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["ours_MB_s"] = megabytes / timing.ours;
    state.counters["cmark_html_MB_s"] = megabytes / timing.peer;
    state.counters["ratio"] = timing.Ratio();
    Bench::Report({"compliance dialogs: Markdown to rich text, 20 KB legal text", megabytes / timing.ours,
                   "MB/s", Bench::Target::Any(), "cmark-gfm's HTML renderer on the same text", timing.Ratio(),
                   Bench::Target::AtLeast(0.5)});
}
// One iteration is enough because Interleave does the repeating itself; more would only overwrite
// the timing with that of the last one.
BENCHMARK(BM_ComplianceDialogs_MarkdownToRichText)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ComplianceDialogs_GetPhraseWithTwoParameters(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    // The resource folder is set before the translator is fetched, so that its phrases can come
    // from the shipped tables.
    Engine::Resources::SetFolder(ShippedResources());
    const Translator& translator = Translator::Instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            translator.GetPhrase(Phrase::Notice_BodyForExistingPlayers, "Tessara", "Plinthar"));
    }
    Bench::ItemRate(state, "calls/s");

    // The summary figure is timed apart from the framework's loop above: 15 rounds of 200,000
    // calls, of which the median is kept so that a few disturbed rounds do not move it.
    std::vector<double> perCall;
    constexpr int kCalls = 200000;
    for (int round = 0; round < 15; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            benchmark::DoNotOptimize(
                translator.GetPhrase(Phrase::Notice_BodyForExistingPlayers, "Tessara", "Plinthar"));
        }
        perCall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          kCalls);
    }
    // The median is in seconds per call and is inverted into a rate. The target of 2e6 calls/s
    // allows 0.5 us a call, or 0.1 s for a round.
    ReportFigure("compliance dialogs: GetPhrase with two parameters",
                 1.0 / Bench::MedianOf(std::move(perCall)), "calls/s", Bench::Target::AtLeast(2e6));
}
BENCHMARK(BM_ComplianceDialogs_GetPhraseWithTwoParameters);

// The canvas on the headless toolkit, every dialog shown once so that each is created.
struct ReadyCanvas {
    // Members are built in this order and destroyed in reverse, so quiet is in place before the
    // player exists and goes after it.
    Bench::QuietSingletons quiet;
    Engine::Player player;
    // A plain pointer that this struct does not delete.
    ComplianceDialogController* controller = nullptr;

    ReadyCanvas() {
        Engine::Resources::SetFolder(ShippedResources());
        Engine::Screen::SetSize(1080, 1920);
        ComplianceCanvas::RegisterTemplates();
        controller = ComplianceCanvas::CreateDialog(
            Corvane::Framework::Logging::Logger::Factory::Create("Bench.ComplianceService"),
            CanvasOrientation::Portrait);
        // The numbers 1 to 12 are cast straight to DialogType, so a type numbered outside this
        // range would not be shown here and its first showing would fall into the measurement.
        for (int value = 1; value <= 12; ++value) {
            controller->ShowDialog(
                static_cast<DialogType>(value),
                DialogOptionsMap{{DialogOptions::ConfirmationEmail, "player@example.com"}});
        }
        controller->HideDialog(false);
        player.Step(1.0f / 60);
    }
};

void BM_ComplianceDialogs_ShowAndHideThroughTheQueue(benchmark::State& state) {
    ReadyCanvas canvas;
    ComplianceDialogController& c = *canvas.controller;
    const DialogOptionsMap options{{DialogOptions::ConnectionError, true}};
    // Each cycle takes out the one entry it adds, so the queue does not grow from cycle to cycle.
    // No frame is stepped inside, so the figure holds the calls alone.
    auto cycle = [&] {
        c.BuildQueue().Add(DialogType::Error, options);
        benchmark::DoNotOptimize(c.Dequeue());
        c.HideDialog(false);
    };
    for (auto _ : state) {
        cycle();
    }
    Bench::TimePerItem(state, "cycle", 1);

    std::vector<double> perCycle;
    constexpr int kCycles = 2000;
    for (int round = 0; round < 15; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCycles; ++i) {
            cycle();
        }
        perCycle.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           kCycles);
    }
    // Seconds per cycle times 1e6 gives microseconds: a round of 2,000 cycles in 0.01 s is 5 us a
    // cycle, against a limit of 20.
    ReportFigure("compliance dialogs: ShowDialog and HideDialog through the queue",
                 Bench::MedianOf(std::move(perCycle)) * 1e6, "us", Bench::Target::AtMost(20));
}
BENCHMARK(BM_ComplianceDialogs_ShowAndHideThroughTheQueue);

}  // namespace
