// Levels shared as links: base64url both ways, the address's parameters, and
// the limits that keep a broken or oversized address from reaching the loader.
#include "level/level_link.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

// Each case is checked in both directions: the bytes must encode to exactly this text, and the
// text must decode back to exactly these bytes. Lengths 0 to 4 give every remainder of the length
// modulo 3, so both unpadded tails, two characters for one byte and three for two, are pinned.
TEST(LevelLink, Base64UrlKnownSpellings) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg"},
      {std::string("\xfb\xff\xbf", 3), "-_-_"},  // the two characters that differ from base64
      {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeBase64Url(c.bytes), c.text);
    std::string decoded;
    EXPECT_TRUE(DecodeBase64Url(c.text, decoded)) << c.text;
    EXPECT_EQ(decoded, c.bytes) << c.text;
  }
}

TEST(LevelLink, EveryByteValueRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // Lengths 0, 37, 74 and so on up to 222 (the next, 259, is past 256) cover every remainder
  // modulo 3 and every byte value below 222.
  for (size_t len = 0; len <= all.size(); len += 37) {
    const std::string bytes = all.substr(0, len);
    std::string back;
    ASSERT_TRUE(DecodeBase64Url(EncodeBase64Url(bytes), back));
    EXPECT_EQ(back, bytes);
  }
}

// Refused: padding, the standard base64 characters '+' and '/', lengths that leave one character
// over (1 and 5), a blank inside, a percent escape, and "Zh" and "Zm9", which differ from the
// valid "Zg" and "Zm8" above only in bits that fall past the last byte.
TEST(LevelLink, RejectsWhatIsNotBase64UrlWithoutPadding) {
  for (const char* text :
       {"Zg==", "Zm9v+A", "Zm9v/A", "Z", "Zm9vY", "Zh", "Zm9", "Zm 9v", "Zm9v%41"}) {
    std::string out;
    EXPECT_FALSE(DecodeBase64Url(text, out)) << text;
  }
}

// The parameter name must match whole: "xlevel" is not "level", while "level" among other
// parameters joined by '&' is found. An empty value, a trailing '=' or percent escapes give
// kMalformed, not kNone.
TEST(LevelLink, FragmentParameters) {
  const std::string level = "soldier1 10 20 500\r\n";
  const std::string encoded = EncodeBase64Url(level);
  struct Case {
    std::string fragment;
    LinkedLevel::Kind kind;
  };
  const Case cases[] = {
      {"", LinkedLevel::Kind::kNone},
      {"other=1", LinkedLevel::Kind::kNone},
      {"xlevel=" + encoded, LinkedLevel::Kind::kNone},
      {"level=" + encoded, LinkedLevel::Kind::kLevel},
      {"a=1&level=" + encoded + "&b=2", LinkedLevel::Kind::kLevel},
      {"level=", LinkedLevel::Kind::kMalformed},
      {"level=" + encoded + "=", LinkedLevel::Kind::kMalformed},
      {"level=%2F%2F", LinkedLevel::Kind::kMalformed},
  };
  for (const Case& c : cases) {
    const LinkedLevel got = LevelFromFragment(c.fragment);
    EXPECT_EQ(got.kind, c.kind) << c.fragment;
    if (c.kind == LinkedLevel::Kind::kLevel) {
      EXPECT_EQ(got.bytes, level);
    }
    if (c.kind == LinkedLevel::Kind::kMalformed) {
      EXPECT_TRUE(got.bytes.empty());
      EXPECT_NE(got.message.find("cannot be read"), std::string::npos) << got.message;
    }
  }
}

// The limit is on decoded bytes: exactly kMaxLinkedLevel is accepted whole, and one or two bytes
// over, whose encodings end differently, are both refused with the 64 KiB message and no bytes.
TEST(LevelLink, SizeLimitIsExactly64KiB) {
  const std::string at_limit(kMaxLinkedLevel, 'x');
  const LinkedLevel fits = LevelFromFragment("level=" + EncodeBase64Url(at_limit));
  EXPECT_EQ(fits.kind, LinkedLevel::Kind::kLevel);
  EXPECT_EQ(fits.bytes.size(), kMaxLinkedLevel);

  for (size_t size : {kMaxLinkedLevel + 1, kMaxLinkedLevel + 2, kMaxLinkedLevel * 16}) {
    const LinkedLevel over = LevelFromFragment("level=" + EncodeBase64Url(std::string(size, 'x')));
    EXPECT_EQ(over.kind, LinkedLevel::Kind::kTooLarge) << size;
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_NE(over.message.find("64 KiB"), std::string::npos);
  }
  // Too long to be a level at all: refused before any decoding, even if malformed.
  const LinkedLevel junk = LevelFromFragment("level=" + std::string(kMaxLinkedLevel * 2, '*'));
  // A level within the limit encodes to about 4/3 of kMaxLinkedLevel characters, so twice that
  // length can be refused on length alone.
  EXPECT_EQ(junk.kind, LinkedLevel::Kind::kTooLarge);
}

}  // namespace
}  // namespace game
