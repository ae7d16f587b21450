// Without libFuzzer (gcc builds): runs every file of the given folders, then deterministic mutations of them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Leading-dash arguments, such as libFuzzer options, are skipped; the others must be
        // folders, as directory_iterator throws on anything else.
        if (arg.starts_with("-")) {
            continue;
        }
        for (const auto& e : std::filesystem::directory_iterator(arg)) {
            std::ifstream in(e.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // The fixed seed repeats the same mutations as long as the files come in the same order.
    std::mt19937 rng(12345);
    size_t runs = 0;
    for (const auto& s : inputs) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        ++runs;
        for (int m = 0; m < 300; ++m) {
            std::string t = s;
            int edits = 1 + static_cast<int>(rng() % 4);
            // Erasing can empty the text; stopping then also keeps the modulo below from dividing
            // by zero.
            for (int k = 0; k < edits && !t.empty(); ++k) {
                size_t at = rng() % t.size();
                switch (rng() % 3) {
                case 0: t[at] = static_cast<char>(rng()); break;
                // erase stops at the end of the text: at 5 in 7 bytes, a length of 8 removes 2.
                case 1: t.erase(at, 1 + rng() % 8); break;
                default: t.insert(at, 1, static_cast<char>(rng())); break;
                }
            }
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(t.data()), t.size());
            ++runs;
        }
    }
    // Each input counts 301 runs, itself and 300 mutations, so two files give 602.
    std::printf("fuzz smoke: %zu runs\n", runs);
    return 0;
}
