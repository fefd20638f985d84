// Tests of the host services: opening pages and quitting.
#include "platform/host/host.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/runtime.h"

namespace trackpaws {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Addresses a shell would mangle or run; each must reach the opener untouched.
const std::vector<std::string> kTrickyUrls = {
    "https://example.com/tracks",
    "http://example.com/a page with spaces",
    "https://example.com/?q=\"double\"&r='single'",
    "HTTPS://example.com/;echo hacked",
    "https://example.com/$(touch pwned)`touch pwned`",
    "http://example.com/|cat /etc/passwd>out&&rm -rf x",
};

TEST(HostServices, HeadlessRecordsEveryWebAddressInOrder) {
  Runtime rt;
  HostServices& host = rt.state<HostServices>();
  for (const std::string& url : kTrickyUrls)
    EXPECT_TRUE(host.open_url(url)) << url;

  EXPECT_THAT(host.opened_urls(), ElementsAreArray(kTrickyUrls));
  // An address that is opened leaves no log line, so the log has to stay empty through the whole
  // list.
  EXPECT_THAT(rt.log().lines(), IsEmpty());
}

TEST(HostServices, RefusesAnythingButAWebAddress) {
  const std::string not_web = "only http:// and https:// addresses are opened";
  struct Refusal {
    std::string url;
    std::string shown;  // as the log line prints it
    std::string why;
  };
  // Each case pairs an address with the log text it must give. A control character is printed as a
  // question mark, so the line stays a single line. The case with a zero byte passes its length,
  // 22, since the 20 characters up to the last slash are followed by the zero byte and the x;
  // without the length the string would end at the zero.
  const Refusal cases[] = {
      {"ftp://example.com/file", "ftp://example.com/file", not_web},
      {"javascript:alert(1)", "javascript:alert(1)", not_web},
      {"file:///etc/passwd", "file:///etc/passwd", not_web},
      {"--help", "--help", not_web},
      {"", "", not_web},
      {" https://example.com", " https://example.com", not_web},
      {"https://", "https://", "the address names no host"},
      {"http:///etc/passwd", "http:///etc/passwd", "the address names no host"},
      {"https://example.com/\nrm -rf ~", "https://example.com/?rm -rf ~",
       "the address holds control characters"},
      {std::string("https://example.com/\0x", 22), "https://example.com/?x",
       "the address holds control characters"},
  };
  Runtime rt;
  HostServices& host = rt.state<HostServices>();
  for (const Refusal& refusal : cases) {
    // Cleared for each case, because the check below accepts exactly one line in the log.
    rt.log().clear();
    EXPECT_FALSE(host.open_url(refusal.url)) << refusal.url;
    EXPECT_THAT(rt.log().lines(), ::testing::ElementsAre("Refused to open \"" + refusal.shown +
                                                         "\": " + refusal.why));
  }
  EXPECT_THAT(host.opened_urls(), IsEmpty());
}

// Reads the whole file byte for byte. A file that can't be opened gives an empty string, which is
// how a wait that ran out shows up in the tests below.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stand-in for xdg-open that writes down how many arguments it got and the first one.
class FakeOpener : public ::testing::Test {
 protected:
  // The process id in the folder's name keeps test processes running side by side out of each
  // other's files.
  FakeOpener() : dir_(fs::temp_directory_path() / ("trackpaws-host-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    // The stream is a temporary, so the script is written out and closed by the end of this
    // statement, before anything can run it. The script writes to a .part file and then renames
    // it, so a file named "received" is complete as soon as it exists.
    std::ofstream(program()) << "#!/bin/sh\n"
                                "out=\"$(dirname \"$0\")/received\"\n"
                                "{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > \"$out.part\"\n"
                                "mv \"$out.part\" \"$out\"\n";
    fs::permissions(program(), fs::perms::owner_all);
  }
  ~FakeOpener() override { fs::remove_all(dir_); }

  fs::path program() const { return dir_ / "opener"; }

  // What the opener received: its argument count and first argument, once it has run.
  std::string wait_for_opener() {
    const fs::path received = dir_ / "received";
    // Polls for at most 2000 times 5 ms, about 10 seconds, so an opener that never runs fails the
    // comparison instead of hanging the test.
    for (int i = 0; i < 2000 && !fs::exists(received); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string got = contents(received);
    // Removed so that the next wait can't return at once with the previous address.
    fs::remove(received);
    return got;
  }

  fs::path dir_;
};

TEST_F(FakeOpener, GetsEachAddressAsItsOneArgument) {
  Runtime rt;
  HostServices& host = rt.state<HostServices>();
  host.set_opener_program(program());
  host.set_desktop_opener(true);
  for (const std::string& url : kTrickyUrls) {
    ASSERT_TRUE(host.open_url(url)) << url;
    // The argument count stands on a line of its own, then the address without a line break. An
    // address split at its spaces would give a count above 1.
    EXPECT_EQ(wait_for_opener(), "1\n" + url);
  }

  // One of the addresses holds a touch command. Had a shell run it, the file would turn up in the
  // working directory, so both the opener's folder and the test's own are checked.
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_THAT(host.opened_urls(), ElementsAreArray(kTrickyUrls));
  EXPECT_THAT(rt.log().lines(), IsEmpty());
}

TEST_F(FakeOpener, AMissingOpenerIsLoggedAndNothingRecorded) {
  Runtime rt;
  HostServices& host = rt.state<HostServices>();
  host.set_opener_program((dir_ / "no-such-opener").string());
  host.set_desktop_opener(true);

  EXPECT_FALSE(host.open_url("https://example.com"));
  EXPECT_THAT(host.opened_urls(), IsEmpty());
  EXPECT_THAT(rt.log().lines(),
              ::testing::ElementsAre(
                  "Couldn't open \"https://example.com\": " + (dir_ / "no-such-opener").string() +
                  " didn't start (No such file or directory)"));
}

TEST(HostServices, QuitIsRequestedOnlyWhenAsked) {
  Runtime rt;
  HostServices& host = rt.state<HostServices>();
  rt.frame(1.0 / 60);
  EXPECT_FALSE(host.quit_requested());
  host.quit();
  // The request has to outlast a frame, and it is read through a fresh lookup of the host's state.
  rt.frame(1.0 / 60);
  EXPECT_TRUE(rt.state<HostServices>().quit_requested());
}

}  // namespace
}  // namespace trackpaws
