// qmtool plan: the days of a reading plan, as the program's Reading Plan window shows them.
#include <cstdlib>

#include "builder/KjvVersification.h"
#include "cli/CliCommon.h"
#include "modules/TQMBible.h"
#include "tools/ReadingPlan.h"

namespace cli {
namespace {

// A whole number from 1 for --day and --days.
int PositiveNumber(const std::string& text, const char* what) {
    char* rest = nullptr;
    const long number = std::strtol(text.c_str(), &rest, 10);
    if (text.empty() || *rest != '\0' || number < 1 || number > 0x7FFFFFFF)
        throw UsageError(std::string(what) + " must be a number from 1");
    return int(number);
}

TPlanChoice ChosenPlan(const Arguments& args, const TPlanBible& bible) {
    const std::string name = args.positional[0];
    if (name != kCustomPlanName) {
        if (args.Has("--books") || args.Has("--days"))
            throw UsageError("--books and --days belong to the custom plan");
        if (const std::optional<TPlanChoice> plan = BuiltInPlan(name)) return *plan;
        throw UsageError("there is no plan \"" + name + "\"; qmtool plan --list names them");
    }
    const std::string books = ArgumentText(args.Value("--books"));
    if (books.empty() || !args.Has("--days")) throw UsageError("a custom plan needs --books and --days");
    const size_t dash = books.find('-', 1);
    const std::string firstName = books.substr(0, dash);
    const std::string lastName = dash == std::string::npos ? firstName : books.substr(dash + 1);
    const int first = FindPlanBook(bible, firstName);
    const int last = FindPlanBook(bible, lastName);
    for (const auto& [book, typed] : {std::pair{first, firstName}, std::pair{last, lastName}})
        if (book == 0) throw CliError("no single book is called \"" + typed + "\"");
    return CustomPlan(bible, first, last, PositiveNumber(args.Value("--days"), "--days"));
}

} // namespace

// "NAME<TAB>DAYS<TAB>TITLE" per built-in plan (--list); the references of one day, one per
// line (--day); or "DAY<TAB>VERSES<TAB>REFERENCES" for every day of the plan.
int PlanCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--day", "--books", "--days", "--bible"});
    if (args.Has("--list")) {
        if (!args.positional.empty()) throw UsageError("--list takes no plan");
        for (const TPlanChoice& plan : BuiltInPlans())
            std::cout << plan.name << '\t' << plan.days << '\t' << plan.title << '\n';
        return 0;
    }
    if (args.positional.size() != 1) throw UsageError("one plan is needed");
    // Every module shares the KJV numbering; a named Bible gives its own book titles.
    const TPlanBible bible =
        args.Has("--bible") ? PlanBibleOf(TQMBibleModule(args.Value("--bible"))) : KjvPlanBible();
    std::string error;
    const std::optional<TReadingPlan> plan = TReadingPlan::Make(bible, ChosenPlan(args, bible), &error);
    if (!plan) throw CliError(error);
    if (args.Has("--day")) {
        const int day = PositiveNumber(args.Value("--day"), "--day");
        if (day > plan->DayCount())
            throw CliError("the plan has days 1 to " + std::to_string(plan->DayCount()));
        for (const std::string& reference : plan->DayReferences(day)) {
            PrintText(reference);
            std::cout << '\n';
        }
        return 0;
    }
    for (int day = 1; day <= plan->DayCount(); ++day) {
        std::cout << day << '\t' << plan->DayVerses(day).size() << '\t';
        PrintText(plan->DayText(day));
        std::cout << '\n';
    }
    return 0;
}

} // namespace cli
