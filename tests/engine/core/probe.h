/*
 * Lets tests check the order of component hooks across several objects. Every probe appends to one
 * journal shared by the whole process, so lines from different probes appear in the order the
 * hooks ran. Entries survive from one test to the next until a test clears them.
 */
#pragma once
// A probe component that records every hook it receives as "hook name" lines.
#include "engine/core/engine.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public eng::Behaviour<Probe> {
public:
    std::string tagName;
    explicit Probe(std::string n = "") : tagName(std::move(n)) {}
    void awake() override { journal().push_back("awake " + tagName); }
    void onEnable() override { journal().push_back("enable " + tagName); }
    void start() override { journal().push_back("start " + tagName); }
    void update() override {
        // Off by default, so per-frame lines do not crowd out the lifecycle ones.
        if (logUpdates) journal().push_back("update " + tagName);
    }
    void onDisable() override { journal().push_back("disable " + tagName); }
    void onDestroy() override { journal().push_back("destroy " + tagName); }
    bool logUpdates = false;
};

} // namespace test
