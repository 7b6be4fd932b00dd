// Sleeps for the milliseconds given as its only argument (a minute without one), as a
// program the client started and that outlives what it did then.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    Sleep(argc > 1 ? static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10)) : 60000);
    return 0;
}
