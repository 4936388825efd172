// The password cipher, its key setting and the password file.
#include "platform/Errors.h"
#include "session/Criptografia.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qdx {
namespace {

std::string Encipher(const std::string& text, const std::string& key = "MRT5813")
{
    std::string out;
    EXPECT_TRUE(Criptografar(text, 0, out, key));
    return out;
}

std::string Decipher(const std::string& text, const std::string& key = "MRT5813")
{
    std::string out;
    EXPECT_TRUE(Criptografar(text, 1, out, key));
    return out;
}

TEST(Criptografar, KnownValues)
{
    // 'a' 97 + 'M' 77 - 64 = 110, moved past 32: 111 'o'; and so on along the key.
    EXPECT_EQ(Encipher("abc"), "oux");
    EXPECT_EQ(Decipher("oux"), "abc");
    // The key repeats: position 8 uses key character 1 again.
    EXPECT_EQ(Encipher("aaaaaaaa").substr(7, 1), Encipher("a").substr(0, 1));
    // Below 32 no step is made; a negative value wraps.
    EXPECT_EQ(Encipher(std::string(1, '\x10'), "M"), std::string(1, '\x1D'));     // 16 + 77 - 64 = 29
    EXPECT_EQ(Decipher(std::string(1, '\x0F'), "T"), std::string(1, '\xFB'));     // 15 - 84 + 64 = -5 -> 251
    EXPECT_EQ(Encipher(std::string(1, '\xFF'), "\xFF"), std::string(1, '\xBF'));  // 447 mod 256
}

TEST(Criptografar, RoundTripFollowsTheRule)
{
    // Exhaustive over one character and one printable key character.
    for (int t = 32; t <= 255; ++t) {
        for (int k = 32; k <= 255; ++k) {
            const std::string key(1, static_cast<char>(k));
            const int back =
                static_cast<unsigned char>(Decipher(Encipher(std::string(1, static_cast<char>(t)), key), key)[0]);
            int expected = t;
            if (t != 32 && t + k < 96) expected = t - 1;
            if (t + k > 318) expected = (t + 1) % 256;
            ASSERT_EQ(back, expected) << "t " << t << " k " << k;
        }
    }
}

TEST(Criptografar, LettersAndDigitsComeBackUnderKeysOfCapitalsAndDigits)
{
    std::string all;
    for (char c = '0'; c <= '9'; ++c) all += c;
    for (char c = 'A'; c <= 'Z'; ++c) all += c;
    for (char c = 'a'; c <= 'z'; ++c) all += c;
    for (const std::string key : {"MRT5813", "ABC0000", "ZZZ9999"})
        EXPECT_EQ(Decipher(Encipher(all + " x", key), key), all + " x");
    // Codes 33 to 47 do not come back where the key character is the digit '0' (position 4).
    for (char c = 33; c <= 47; ++c)
        EXPECT_NE(Decipher(Encipher(std::string("aaa") + c, "ABC0000"), "ABC0000"), std::string("aaa") + c);
}

TEST(Criptografar, LengthEmptyTextAndOtherModes)
{
    for (const std::string text : {"", "a", "a longer text of some length"}) {
        EXPECT_EQ(Encipher(text).size(), text.size());
        EXPECT_EQ(Decipher(text).size(), text.size());
    }
    std::string result = "before";
    EXPECT_TRUE(Criptografar("", 0, result, "MRT5813"));
    EXPECT_EQ(result, "");
    for (std::uint8_t mode : {2, 3, 255}) {
        result = "previous";
        EXPECT_FALSE(Criptografar("abc", mode, result, "MRT5813"));
        EXPECT_EQ(result, "previous");
    }
    result = "previous";
    EXPECT_FALSE(Criptografar("abc", 0, result, ""));
    EXPECT_EQ(result, "previous");
}

class CipherKeySetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* value = std::getenv("QDXREL_CHAVE_CRIPTOGRAFIA");
        had_ = value != nullptr;
        if (had_) saved_ = value;
    }
    void TearDown() override
    {
        if (had_)
            ::setenv("QDXREL_CHAVE_CRIPTOGRAFIA", saved_.c_str(), 1);
        else
            ::unsetenv("QDXREL_CHAVE_CRIPTOGRAFIA");
    }

private:
    bool had_ = false;
    std::string saved_;
};

TEST_F(CipherKeySetting, DefaultAndEnvironment)
{
    ::unsetenv("QDXREL_CHAVE_CRIPTOGRAFIA");
    EXPECT_EQ(ChaveCriptografia(), "MRT5813");
    ::setenv("QDXREL_CHAVE_CRIPTOGRAFIA", "", 1);
    EXPECT_EQ(ChaveCriptografia(), "MRT5813");
    ::setenv("QDXREL_CHAVE_CRIPTOGRAFIA", "ABC1234", 1);
    EXPECT_EQ(ChaveCriptografia(), "ABC1234");
    std::string viaSetting;
    ASSERT_TRUE(Criptografar("senha", 0, viaSetting));
    EXPECT_EQ(viaSetting, Encipher("senha", "ABC1234"));
    EXPECT_TRUE(PasswordMatches(MakePasswordFileContent({"senha"}), "senha"));
    EXPECT_FALSE(PasswordMatches(MakePasswordFileContent({"senha"}, "MRT5813"), "senha"));
    // UTF-8 in the environment, code page 1252 inside.
    ::setenv("QDXREL_CHAVE_CRIPTOGRAFIA", "\xC3\x89Z", 1);
    EXPECT_EQ(ChaveCriptografia(), "\xC9Z");
}

TEST(PasswordFile, MatchingLines)
{
    const std::string key = "MRT5813";
    const std::string file = MakePasswordFileContent({"primeira", "Segunda", "terceira"}, key);
    struct Case {
        std::string typed;
        bool matches;
    } cases[] = {
        {"terceira", true},   {"primeira", true}, {"segunda", false}, {"Segunda", true},
        {"terceira ", false}, {"", false},        {"<senha>", false}, {"primeir", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PasswordMatches(file, c.typed, key), c.matches) << c.typed;

    EXPECT_FALSE(PasswordMatches("", "anything", key));
    EXPECT_FALSE(PasswordMatches("", "", key));  // an empty entry has no line
    // A file ending without a line end, and lines ended by LF alone.
    std::string lf = Encipher("um", key) + "\n" + Encipher("dois", key);
    EXPECT_TRUE(PasswordMatches(lf, "um", key));
    EXPECT_TRUE(PasswordMatches(lf, "dois", key));
    // An empty line matches an empty password only.
    EXPECT_TRUE(PasswordMatches("\r\n", "", key));
}

TEST(PasswordFile, EachPasswordOnItsOwnLine)
{
    const std::string key = "MRT5813";
    EXPECT_EQ(MakePasswordFileContent({}, key), "");
    EXPECT_EQ(MakePasswordFileContent({"abc", ""}, key), "oux\r\n\r\n");
    // Passwords that could never be typed back are refused: one that comes back changed ('!'
    // under the digit '5'), and one whose cipher holds a line feed ('\xF5' under 'T').
    EXPECT_THROW(MakePasswordFileContent({"ok", "aaa!"}, key), Exception);
    EXPECT_THROW(MakePasswordFileContent({"ab\xF5"}, key), Exception);
}

}  // namespace
}  // namespace qdx
