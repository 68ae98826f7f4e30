// The manual pages are written at build time from each program's --help; every option its parser
// takes must be documented there, and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "sim/SimJobs.h"

namespace {

// The options named at the head of each entry (.TP) of the page's OPTIONS section, with roff's
// font changes and escaped dashes undone.
std::set<std::string> DocumentedOptions(const std::string& path) {
    std::ifstream page(path);
    EXPECT_TRUE(page) << "no manual page at " << path;
    std::set<std::string> names;
    std::string line;
    bool inOptions = false, head = false;
    while (std::getline(page, line)) {
        if (line.starts_with(".SH")) {
            inOptions = line == ".SH OPTIONS";
            continue;
        }
        if (!inOptions) continue;
        if (line == ".TP") {
            head = true;
            continue;
        }
        if (!head) continue;
        head = false;
        std::string plain;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line.compare(i, 2, "\\f") == 0 && i + 2 < line.size()) {
                i += 2;
            } else if (line.compare(i, 2, "\\-") == 0) {
                plain += '-';
                ++i;
            } else {
                plain += line[i];
            }
        }
        size_t start = 0;
        while (start < plain.size()) {
            size_t end = plain.find_first_of(" ,", start);
            if (end == std::string::npos) end = plain.size();
            if (plain[start] == '-') names.insert(plain.substr(start, end - start));
            start = end + 1;
        }
    }
    return names;
}

TEST(ManPage, DocumentsExactlyTheOptionsOfEachProgram) {
    struct Program {
        const char* page;
        std::vector<std::string> options;
    };
    const Program programs[] = {
        {"bronya.6", eng::AppOptionNames()},
        {"bronya-server.6", eng::ServerOptionNames()},
        {"bronya-sim.6", sim::SimOptionNames()},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.page);
        const std::set<std::string> known(p.options.begin(), p.options.end());
        ASSERT_GT(known.size(), 1u);
        EXPECT_EQ(DocumentedOptions(std::string(BRONYA_MAN_DIR) + "/" + p.page), known);
    }
}

}  // namespace
