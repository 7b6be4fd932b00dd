// Helpers shared by the window benchmarks: medians and the resident memory of a process tree.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace nBench {

// Takes its vector by value, so the sort leaves the caller's order alone. An empty input gives 0,
// and an even count gives the mean of the middle two: {10, 1, 4, 2} yields 3.
inline double Mediana(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Resident memory of `raiz` and all its descendants, in KiB (from /proc).
inline int64_t RssArvoreKiB(pid_t raiz) {
    std::map<pid_t, pid_t> pais;
    std::map<pid_t, int64_t> rss;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d)) {
            // Names that are not numbers, such as "self", come out of atoi as 0 and are skipped.
            const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
            if (pid <= 0) {
                continue;
            }
            // A process that ended since readdir fails to open here; the loop then reads nothing
            // and leaves no entry.
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string linha;
            while (std::getline(status, linha)) {
                std::istringstream s(linha);
                std::string chave;
                s >> chave;
                if (chave == "PPid:") {
                    s >> pais[pid];
                } else if (chave == "VmRSS:") {
                    s >> rss[pid];
                }
            }
        }
        closedir(d);
    }
    int64_t total = 0;
    for (const auto& [pid, kib] : rss) {
        // Climbs from each process through its parents until it meets `raiz`. A parent missing
        // from the map gives 0 and ends the climb.
        for (pid_t p = pid; p > 1; p = pais.count(p) ? pais[p] : 0) {
            if (p == raiz) {
                total += kib;
                break;
            }
        }
    }
    return total;
}

} // namespace nBench
