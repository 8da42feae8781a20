// Small helpers every benchmark shares: the median of a run of times, the
// comma lists of the command lines, the machine's state printed beside the
// figures and the map entries of an archive.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/Text.h"
#include "shell/ViewerCommands.h"

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The non-empty pieces of text between the separators.
inline std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The 1-minute load average now, as /proc/loadavg has it ("?" without it).
inline std::string LoadAverage() {
    std::string text = "?";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char first[32] = {};
        if (std::fscanf(f, "%31s", first) == 1) text = first;
        std::fclose(f);
    }
    return text;
}

// "machine: N cores, load average A B C": the lines the report reads.
inline void PrintMachine() {
    std::string loads = "?";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char a[32] = {}, b[32] = {}, c[32] = {};
        if (std::fscanf(f, "%31s %31s %31s", a, b, c) == 3) loads = std::string(a) + " " + b + " " + c;
        std::fclose(f);
    }
    std::printf("machine: %u cores, load average %s at the start\n", std::thread::hardware_concurrency(),
                loads.c_str());
}

inline bool SameNameIgnoringCase(const std::string& a, const std::string& b) { return LowerCase(a) == LowerCase(b); }
