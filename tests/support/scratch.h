#pragma once

#include <string>
#include <vector>

namespace support {

// Everything a test writes: files and folders it made are removed again, in reverse order.
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch();

    // A new, empty folder under %TEMP%, unique to this test.
    std::wstring NewTempFolder();
    // Creates the folder and any missing parents, remembering those it made.
    void MakeFolder(const std::wstring& path);
    void Copy(const std::wstring& from, const std::wstring& to);
    void Write(const std::wstring& path, const std::string& bytes);

private:
    void Remember(const std::wstring& path, bool folder);
    struct Item {
        std::wstring path;
        bool folder;
    };
    std::vector<Item> made_;
};

bool Exists(const std::wstring& path);

}  // namespace support
