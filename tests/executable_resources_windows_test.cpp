// What Windows reads from covreport.exe before it runs it: the application manifest (long
// paths, no elevation, Windows 10 and 11) and the version resource, read back with the
// system's own calls as Explorer's Properties > Details reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "end_to_end_support.h"

namespace {

// Widens each byte to one wide character, which gives the right path only while the build's path
// is ASCII.
std::wstring executable_path() {
  const std::string path = COVREPORT_BINARY;
  return std::wstring(path.begin(), path.end());
}

// Maps the file as data, so none of its code runs. A file or resource that is not found gives an
// empty string, in which the test's searches then fail.
std::string resource_manifest(const std::wstring& path) {
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return "";
  std::string text;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    if (HGLOBAL loaded = LoadResource(module, found)) {
      // The text is copied while the module is still loaded, because the locked pointer is of no
      // use after FreeLibrary. The length comes from SizeofResource, as resource data need not end
      // in a null.
      text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
  }
  FreeLibrary(module);
  return text;
}

// Looks in one language block only: a string stored under another block, or not at all, comes back
// empty.
std::string version_string(const std::vector<char>& info, const wchar_t* name) {
  const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0) return "";
  // The length counts the closing null: for "covreport" it is 10, and 9 characters are kept.
  const std::wstring wide(static_cast<const wchar_t*>(value), length - 1);
  return std::string(wide.begin(), wide.end());
}

TEST(ExecutableResources, TheManifestAsksForLongPathsAndNoElevation) {
  const std::string manifest = resource_manifest(executable_path());
  // The parts are searched for as exact text, so a change of spacing or attribute order in the
  // manifest fails here too.
  for (const char* part :
       {"<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
        "</longPathAware>",
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part << "\nin:\n" << manifest;
  }
}

// The version resource says what --version prints, from the one version the build has.
TEST(ExecutableResources, TheVersionResourceSaysWhatVersionPrints) {
  const std::wstring path = executable_path();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  CovreportRun run;
  run.args = {"--version"};
  run.working_folder = ".";
  const ProcessResult printed = run_covreport(run);
  ASSERT_EQ(printed.status, 0);
  EXPECT_EQ(printed.out, version_string(info, L"ProductName") + " " +
                             version_string(info, L"ProductVersion") + "\n");
  EXPECT_EQ(printed.out, "covreport " + version_string(info, L"FileVersion") + "\n");
  EXPECT_EQ(version_string(info, L"FileDescription"), "covreport");
  EXPECT_EQ(version_string(info, L"LegalCopyright"), COVREPORT_COPYRIGHT);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(numbers, version_string(info, L"FileVersion"));
}

}  // namespace
