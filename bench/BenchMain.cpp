// The benchmark program's entry: runs the selected cases, then prints the summary of figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <map>
#include <mutex>
#include <sstream>

#include "bench/BenchSummary.h"

namespace Bench {

namespace {

// The mutex guards the list. A vector keeps the rows in the order their names were first reported,
// which is the order of the table.
struct Registry {
    std::mutex mutex;
    std::vector<Figure> figures;
};

// Built on first use, so a case can report no matter which source file's statics are set up first.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::string Number(double v) {
    if (std::isnan(v)) {
        return "-";
    }
    std::ostringstream out;
    // The classic locale keeps the decimal point and adds no digit grouping, whatever the global
    // locale is.
    out.imbue(std::locale::classic());
    const double a = std::fabs(v);
    // Zero is kept out because it would pass the test for tiny values. Examples: 12345678 gives
    // 1.235e+07, 250.4 gives 250, 3.14159 gives 3.14.
    if (a != 0 && (a >= 1e7 || a < 1e-3)) {
        out << std::setprecision(3) << std::scientific << v;
    } else if (a >= 100) {
        out << std::fixed << std::setprecision(0) << v;
    } else {
        out << std::setprecision(3) << v;
    }
    return out.str();
}

}  // namespace

// Both bounds are inclusive. A NaN measurement fails AtMost and AtLeast, since comparisons with
// NaN are false, but passes None.
bool Target::Met(double measured) const {
    switch (goal) {
        case Goal::AtMost:
            return measured <= value;
        case Goal::AtLeast:
            return measured >= value;
        case Goal::None:
            return true;
    }
    return true;
}

std::string Target::Text() const {
    switch (goal) {
        case Goal::AtMost:
            return "<= " + Number(value);
        case Goal::AtLeast:
            return ">= " + Number(value);
        case Goal::None:
            return "-";
    }
    return "-";
}

void Report(Figure figure) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = std::find_if(r.figures.begin(), r.figures.end(),
                           [&](const Figure& f) { return f.name == figure.name; });
    // Replacing in place keeps the figure's row where it first appeared.
    if (it != r.figures.end()) {
        *it = std::move(figure);
    } else {
        r.figures.push_back(std::move(figure));
    }
}

double MedianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count is at least 2 here, so n / 2 - 1 cannot wrap: {4, 1, 3, 2} sorts to a median
    // of 2.5.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string SummaryTable() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (r.figures.empty()) {
        return {};
    }
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"figure", "value", "unit", "target", "peer", "ratio", "ratio target", "holds"});
    for (const Figure& f : r.figures) {
        // A NaN ratio means no comparison was made, so it is passed over; handed to Met, it would
        // fail any bound.
        const bool holds = f.target.Met(f.value) && (std::isnan(f.ratio) || f.ratioTarget.Met(f.ratio));
        rows.push_back({f.name, Number(f.value), f.unit, f.target.Text(), f.peer.empty() ? "-" : f.peer,
                        Number(f.ratio), f.ratioTarget.Text(), holds ? "yes" : "NO"});
    }
    std::vector<std::size_t> width(rows[0].size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            width[i] = std::max(width[i], row[i].size());
        }
    }
    std::ostringstream out;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        for (std::size_t i = 0; i < rows[n].size(); ++i) {
            out << (i ? "  " : "") << rows[n][i] << std::string(width[i] - rows[n][i].size(), ' ');
        }
        out << '\n';
        if (n == 0) {
            std::size_t total = 0;
            for (std::size_t w : width) {
                total += w + 2;
            }
            // The sum counts a gap after the last column too, hence the 2 taken off: widths 6 and
            // 5 give 8 + 7 - 2 = 13 dashes.
            out << std::string(total - 2, '-') << '\n';
        }
    }
    return out.str();
}

}  // namespace Bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so a mistyped one ends the program
    // before any case runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string table = Bench::SummaryTable();
    if (!table.empty()) {
        std::printf("\nSummary of figures\n\n%s", table.c_str());
    }
    return 0;
}
