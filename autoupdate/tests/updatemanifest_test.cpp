// The signed update manifest: text form, signatures of each key kind, and
// the checks of received files and launches.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "autoupdate/common/updatemanifest.h"
#include "autoupdate/tests/autoupdate_test_util.h"

namespace {

using updtest::PemOf;

CUpdateManifest Sample()
{
    CUpdateManifest manifest;
    manifest.SetApplicationName(L"Supervisor");
    manifest.AddFileDigest(L"bin\\a.dll", QorSha256Hex("abc", 3), 3);
    manifest.AddLaunch(L"%TEMP%", L"setup.exe", L"/q /x \"a b\"");
    manifest.AddLaunch(L"", L"run.exe", L"");
    return manifest;
}

}  // namespace

TEST(UpdateManifest, TextFormRoundTrips)
{
    const CUpdateManifest manifest = Sample();
    const std::string text = manifest.Serialize();
    CUpdateManifest read;
    ASSERT_TRUE(read.Parse(text).IsSuccess());
    EXPECT_EQ(read.Serialize(), text);
    EXPECT_EQ(read.GetLaunches().size(), 2u);
    EXPECT_TRUE(read.CheckLaunch(L"%TEMP%", L"setup.exe", L"/q /x \"a b\"").IsSuccess());
    EXPECT_TRUE(read.CheckLaunch(L"%TEMP%", L"setup.exe", L"/q").IsFailed());
    EXPECT_TRUE(read.CheckBytes(L"bin/a.dll", "abc", 3).IsSuccess());
    EXPECT_TRUE(read.CheckBytes(L"bin\\a.dll", "abd", 3).IsFailed());
    EXPECT_TRUE(read.CheckBytes(L"other.dll", "abc", 3).IsFailed());
    for (const char* bad : {"", "QORUPDATEMANIFEST 2\n", "QORUPDATEMANIFEST 1\nfile xyz 3 a\n",
                            "QORUPDATEMANIFEST 1\nrun x\n", "QORUPDATEMANIFEST 1\nlaunch a b\n",
                            "QORUPDATEMANIFEST 1\napplication a"}) {
        CUpdateManifest broken;
        EXPECT_TRUE(broken.Parse(bad).IsFailed()) << bad;
        EXPECT_TRUE(broken.GetFiles().empty());
    }
}

TEST(UpdateManifest, FieldsThatWouldReadBackDifferentlyAreRefused)
{
    const std::string header = "QORUPDATEMANIFEST 1\nfile " + QorSha256Hex("abc", 3) + " ";
    const std::string cases[] = {
        header + "99999999999999999999 a.dll\n",    // beyond what a size holds
        header + "18446744073709551616 a.dll\n",    // one past the largest size
        header + "-3 a.dll\n",
        header + "3 a.dll%00.txt\n",                // would name "a.dll"
        header + "3 " + std::string(1, '\0') + "a.dll\n",  // would name nothing
        "QORUPDATEMANIFEST 1\nlaunch x setup.exe%00.bat %00\n",
        "QORUPDATEMANIFEST 1\napplication A%00B\n",
    };
    for (const std::string& bad : cases) {
        CUpdateManifest broken;
        EXPECT_TRUE(broken.Parse(bad).IsFailed()) << bad;
        EXPECT_TRUE(broken.GetFiles().empty());
        EXPECT_TRUE(broken.GetLaunches().empty());
    }
    // The largest size and an escaped empty field still read.
    CUpdateManifest largest;
    ASSERT_TRUE(largest.Parse(header + "18446744073709551615 a.dll\nlaunch %00 run.exe %00\n").IsSuccess());
    ASSERT_EQ(largest.GetFiles().size(), 1u);
    EXPECT_EQ(largest.GetFiles()[0].m_size, 18446744073709551615u);
    EXPECT_TRUE(largest.CheckLaunch(L"", L"run.exe", L"").IsSuccess());
}

TEST(UpdateManifest, SignaturesOfEachKeyKind)
{
    for (const char* kind : {"ED25519", "RSA", "EC"}) {
        SCOPED_TRACE(kind);
        EVP_PKEY* key = std::string(kind) == "EC" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")
                        : std::string(kind) == "RSA" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048})
                                                      : EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        ASSERT_NE(key, nullptr);
        const std::string privatePem = PemOf(key, true);
        const std::string publicPem = PemOf(key, false);
        EVP_PKEY_free(key);
        std::string signedForm;
        ASSERT_TRUE(Sample().Sign(privatePem, signedForm).IsSuccess());
        CUpdateManifest good;
        ASSERT_TRUE(good.LoadSigned(signedForm, publicPem).IsSuccess());
        EXPECT_EQ(good.GetApplicationName(), CString(L"Supervisor"));
        // One changed byte of the body.
        std::string tampered = signedForm;
        tampered[tampered.find("Supervisor")] = 's';
        CUpdateManifest refused;
        EXPECT_TRUE(refused.LoadSigned(tampered, publicPem).IsFailed());
        EXPECT_TRUE(refused.GetFiles().empty());
        // No signature line at all.
        EXPECT_TRUE(refused.LoadSigned(Sample().Serialize(), publicPem).IsFailed());
    }
    // A signature of another key of the same kind.
    EVP_PKEY* one = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    EVP_PKEY* two = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    std::string signedForm;
    ASSERT_TRUE(Sample().Sign(PemOf(one, true), signedForm).IsSuccess());
    CUpdateManifest other;
    EXPECT_TRUE(other.LoadSigned(signedForm, PemOf(two, false)).IsFailed());
    EXPECT_TRUE(other.LoadSigned(signedForm, "not a key").IsFailed());
    EVP_PKEY_free(one);
    EVP_PKEY_free(two);
}

TEST(UpdateManifest, FilesAreCheckedByContent)
{
    updtest::TempDir dir;
    updtest::WriteFile(dir / "a.dll", "abc");
    CUpdateManifest manifest;
    ASSERT_TRUE(manifest.AddFile(L"bin\\a.dll", dir.Text("a.dll")).IsSuccess());
    EXPECT_TRUE(manifest.CheckFile(L"bin\\a.dll", dir.Text("a.dll")).IsSuccess());
    updtest::WriteFile(dir / "a.dll", "abd");
    EXPECT_TRUE(manifest.CheckFile(L"bin\\a.dll", dir.Text("a.dll")).IsFailed());
    EXPECT_TRUE(manifest.CheckFile(L"bin\\a.dll", dir.Text("missing.dll")).IsFailed());
    EXPECT_TRUE(manifest.AddFile(L"x", dir.Text("missing.dll")).IsFailed());
    std::string hex;
    std::uint64_t size = 1;
    EXPECT_TRUE(QorSha256File(dir.Text("missing.dll"), hex, size).IsFailed());
    EXPECT_TRUE(hex.empty());
    EXPECT_EQ(size, 0u);
}
