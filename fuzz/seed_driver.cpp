// Runs a fuzz target's LLVMFuzzerTestOneInput once over every file of the folders (or the files)
// given, so that the seeds serve as a regression test without clang's libFuzzer. Each input lies
// in a heap block of exactly its size, as under libFuzzer, so a sanitizer build sees any read past
// its end. A target reports a broken promise by aborting; the name of the input runs before it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool RunFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), input.get());
    std::fprintf(stderr, "%s\n", path.c_str());
    LLVMFuzzerTestOneInput(input.get(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> paths;
        std::error_code failure;
        if (fs::is_directory(argv[i], failure)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argv[i], failure)) {
                if (entry.is_regular_file()) paths.push_back(entry.path());
            }
            std::sort(paths.begin(), paths.end());
        } else {
            paths.push_back(argv[i]);
        }
        if (failure) {
            std::fprintf(stderr, "cannot list %s: %s\n", argv[i], failure.message().c_str());
            return 1;
        }
        for (const fs::path& path : paths) {
            if (!RunFile(path)) return 1;
            ++count;
        }
    }
    // A folder without seeds would pass while testing nothing.
    if (count == 0) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    std::printf("%zu inputs passed\n", count);
    return 0;
}
