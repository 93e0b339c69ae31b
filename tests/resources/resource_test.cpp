// The executable's resources as the system reads them, and the layout of the icon files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Beside(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *std::strrchr(path, '\\') = '\0';
    return std::string(path) + "\\" + name;
}

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le(const unsigned char* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// A resource name as text: "#3" for an id, the name itself otherwise.
std::string NameOf(LPCSTR name)
{
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)) : std::string(name);
}

struct Resource {
    std::string type, name;
    WORD language;
    std::vector<unsigned char> bytes;
};

class ExecutableResources : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module = LoadLibraryExA(Beside("Vantrell-win32.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        EnumResourceTypesA(module, OnType, 0);
    }
    static void TearDownTestSuite() { FreeLibrary(module); }

    static BOOL CALLBACK OnType(HMODULE m, LPSTR type, LONG_PTR)
    {
        EnumResourceNamesA(m, type, OnName, 0);
        return TRUE;
    }
    static BOOL CALLBACK OnName(HMODULE m, LPCSTR type, LPSTR name, LONG_PTR)
    {
        EnumResourceLanguagesA(m, type, name, OnLanguage, 0);
        return TRUE;
    }
    static BOOL CALLBACK OnLanguage(HMODULE m, LPCSTR type, LPCSTR name, WORD language, LONG_PTR)
    {
        HRSRC found = FindResourceExA(m, type, name, language);
        const unsigned char* data = static_cast<const unsigned char*>(LockResource(LoadResource(m, found)));
        resources.push_back({NameOf(type), NameOf(name), language, {data, data + SizeofResource(m, found)}});
        return TRUE;
    }

    static const Resource& Find(const std::string& type, const std::string& name)
    {
        for (const Resource& resource : resources)
            if (resource.type == type && resource.name == name)
                return resource;
        static const Resource none{};
        ADD_FAILURE() << "no resource " << type << " " << name;
        return none;
    }

    static HMODULE module;
    static std::vector<Resource> resources;
};

HMODULE ExecutableResources::module = nullptr;
std::vector<Resource> ExecutableResources::resources;

TEST_F(ExecutableResources, AreTheIconGroupItsIconAndTheVersionAndNothingElse)
{
    std::vector<std::string> listed;
    for (const Resource& resource : resources)
        listed.push_back(resource.type + " " + resource.name + " " + std::to_string(resource.language));
    // RT_ICON is 3, RT_GROUP_ICON 14, RT_VERSION 16; no manifest (24), dialogs, menus or strings.
    EXPECT_EQ(listed, (std::vector<std::string>{"#3 #3 0", "#14 DEFAULT_ICON 0", "#16 #1 2052"}));
}

TEST_F(ExecutableResources, IconGroupHasOneEntryForIconThree)
{
    const std::vector<unsigned char>& group = Find("#14", "DEFAULT_ICON").bytes;
    ASSERT_EQ(group.size(), 6u + 14u);
    EXPECT_EQ(Le(&group[0], 2), 0u);   // reserved
    EXPECT_EQ(Le(&group[2], 2), 1u);   // icon
    EXPECT_EQ(Le(&group[4], 2), 1u);   // one entry
    const unsigned char* entry = &group[6];
    EXPECT_EQ(entry[0], 128);           // width
    EXPECT_EQ(entry[1], 128);           // height
    EXPECT_EQ(entry[2], 0);             // colour count
    EXPECT_EQ(entry[3], 0);             // reserved
    EXPECT_EQ(Le(entry + 4, 2), 1u);    // planes
    EXPECT_EQ(Le(entry + 6, 2), 32u);   // bits per pixel
    EXPECT_EQ(Le(entry + 8, 4), 67624u);
    EXPECT_EQ(Le(entry + 12, 2), 3u);   // icon id
}

TEST_F(ExecutableResources, IconThreeIsTheToolboxImageByteForByte)
{
    std::vector<unsigned char> file = ReadFile(Beside("toolbox.ico"));
    ASSERT_EQ(file.size(), 67646u);
    std::vector<unsigned char> image(file.begin() + 22, file.end());
    EXPECT_TRUE(Find("#3", "#3").bytes == image);
}

// One node of the version block: key, value and children, as the file stores them.
struct VersionNode {
    std::wstring key;
    std::uint16_t valueLength = 0, type = 0;
    std::vector<unsigned char> value;
    std::vector<VersionNode> children;
};

std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

VersionNode ParseNode(const unsigned char* data, std::size_t length)
{
    VersionNode node;
    std::size_t size = Le(data, 2);
    EXPECT_LE(size, length);
    node.valueLength = static_cast<std::uint16_t>(Le(data + 2, 2));
    node.type = static_cast<std::uint16_t>(Le(data + 4, 2));
    std::size_t at = 6;
    while (Le(data + at, 2) != 0) {
        node.key += static_cast<wchar_t>(Le(data + at, 2));
        at += 2;
    }
    at = Align4(at + 2);
    std::size_t valueBytes = node.type == 1 ? node.valueLength * 2u : node.valueLength;  // text counts WCHARs
    node.value.assign(data + at, data + at + valueBytes);
    at = Align4(at + valueBytes);
    while (at < size) {
        node.children.push_back(ParseNode(data + at, size - at));
        at = Align4(at + Le(data + at, 2));
    }
    return node;
}

std::wstring Text(const VersionNode& node)
{
    std::wstring text;
    for (std::size_t i = 0; i + 1 < node.value.size(); i += 2)
        text += static_cast<wchar_t>(Le(&node.value[i], 2));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

TEST_F(ExecutableResources, VersionBlockHoldsTheFixedPartOneChineseTableAndTheTranslation)
{
    const std::vector<unsigned char>& block = Find("#16", "#1").bytes;
    ASSERT_GE(block.size(), 6u);
    VersionNode root = ParseNode(block.data(), block.size());
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");

    ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, root.value.data(), sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0u);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed.dwFileSubtype, 0u);
    EXPECT_EQ(fixed.dwFileDateMS, 0u);
    EXPECT_EQ(fixed.dwFileDateLS, 0u);

    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& strings = root.children[0];
    EXPECT_EQ(strings.key, L"StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    const VersionNode& table = strings.children[0];
    EXPECT_EQ(table.key, L"080404B0");

    const std::pair<std::wstring, std::wstring> expected[] = {
        {L"FileVersion", L"1.0.0.0"},
        {L"FileDescription", L"本程序用于超市收银机、酒店触摸机等收款设备整机性能综合测试。"},
        {L"ProductName", L"Vantrell"},
        {L"ProductVersion", L"1.0.0.0"},
    };
    ASSERT_EQ(table.children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.children[i].key, expected[i].first);
        EXPECT_TRUE(Text(table.children[i]) == expected[i].second) << i;
    }

    const VersionNode& variables = root.children[1];
    EXPECT_EQ(variables.key, L"VarFileInfo");
    ASSERT_EQ(variables.children.size(), 1u);
    EXPECT_EQ(variables.children[0].key, L"Translation");
    ASSERT_EQ(variables.children[0].value.size(), 4u);
    EXPECT_EQ(Le(&variables.children[0].value[0], 2), 0x0804u);
    EXPECT_EQ(Le(&variables.children[0].value[2], 2), 1200u);
}

struct IconFileCase {
    const char* file;
    std::int32_t resolution;
};

class IconFileLayout : public testing::TestWithParam<IconFileCase> {};

TEST_P(IconFileLayout, IsOne128PixelImageOf32BitsWithItsMask)
{
    std::vector<unsigned char> icon = ReadFile(Beside(GetParam().file));
    ASSERT_EQ(icon.size(), 67646u);
    const unsigned char* p = icon.data();
    EXPECT_EQ(Le(p, 2), 0u);                 // reserved
    EXPECT_EQ(Le(p + 2, 2), 1u);             // icon
    EXPECT_EQ(Le(p + 4, 2), 1u);             // one image
    const unsigned char* entry = p + 6;
    EXPECT_EQ(entry[0], 128);
    EXPECT_EQ(entry[1], 128);
    EXPECT_EQ(entry[2], 0);
    EXPECT_EQ(entry[3], 0);
    EXPECT_EQ(Le(entry + 4, 2), 1u);
    EXPECT_EQ(Le(entry + 6, 2), 32u);
    EXPECT_EQ(Le(entry + 8, 4), 67624u);
    EXPECT_EQ(Le(entry + 12, 4), 22u);

    BITMAPINFOHEADER header;
    std::memcpy(&header, p + 22, sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 128);
    EXPECT_EQ(header.biHeight, 256);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, 65536u);
    EXPECT_EQ(header.biXPelsPerMeter, GetParam().resolution);
    EXPECT_EQ(header.biYPelsPerMeter, GetParam().resolution);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);

    // The AND mask marks exactly the fully transparent pixels; the picture has both kinds.
    const unsigned char* pixels = p + 22 + 40;
    const unsigned char* mask = pixels + 65536;
    int transparent = 0, mismatched = 0;
    for (int row = 0; row < 128; ++row) {
        for (int x = 0; x < 128; ++x) {
            bool clear = pixels[(row * 128 + x) * 4 + 3] == 0;
            bool masked = (mask[row * 16 + x / 8] & (0x80 >> (x % 8))) != 0;
            transparent += clear;
            mismatched += clear != masked;
        }
    }
    EXPECT_EQ(mismatched, 0);
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 128 * 128);
}

INSTANTIATE_TEST_SUITE_P(IconFiles, IconFileLayout,
                         testing::Values(IconFileCase{"toolbox.ico", 0}, IconFileCase{"dummy.ico", 2835}),
                         [](const testing::TestParamInfo<IconFileCase>& info) {
                             return std::string(info.param.file).substr(0, std::strlen(info.param.file) - 4);
                         });

}  // namespace
