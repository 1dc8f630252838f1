#pragma once
// Digest and cipher helpers over OpenSSL's EVP interfaces, working on byte
// strings held in std::string: hexadecimal digests, base64 in OpenSSL's line
// format, random text, password-based AES-256-CBC, raw RSA with PEM keys
// (PKCS #1 v1.5 padding) and the RSA+AES envelope of one text line.
//
// None of these functions throws or reports an error code: a failure shows as
// an empty or shortened result, which is the contract callers were written to.
// Every call builds and frees its own OpenSSL objects, so any thread may call.
#include <string>

// The text with every carriage return and line feed removed.
std::string unite_lines(std::string text);
// Lower-case hex, two digits a byte, of at most the first 510 bytes; a count
// of 0 or less (or no bytes) gives an empty text.
std::string digest_to_hex_string(const unsigned char* bytes, int count);

std::string md5(std::string data);
std::string sha1(std::string data);
std::string sha256(std::string data);
std::string sha512(std::string data);

// Lines of 64 characters, each ended by a line feed (the last one too).
std::string base64_encodestring(std::string data);
// Accepts text with or without line breaks and lines of any length; stops at
// the first undecodable character and gives what came before it.
std::string base64_decodestring(std::string text);
// n characters of the base64 alphabet taken from n random bytes.
std::string randomstring(int length);

// AES-256-CBC with PKCS #7 padding; key and vector derived from the password
// text by SHA-256. A wrong password or damaged cipher text gives the bytes
// before the last block.
std::string aes_encrypt(std::string data, std::string password);
std::string aes_decrypt(std::string cipher, std::string password);

std::string rsa_genkey(int bits);
std::string rsa_get_pk(std::string privatePem);
std::string rsa_pkencrypt_raw(std::string data, std::string publicPem);
std::string rsa_skdecrypt_raw(std::string data, std::string privatePem);
std::string rsa_skencrypt_raw(std::string data, std::string privatePem);
std::string rsa_pkdecrypt_raw(std::string data, std::string publicPem);

// One line: base64(RSA(k)) "#" base64(AES(data, k)) with a random 64-character k.
std::string xssl_encrypt(std::string data, std::string publicPem);
std::string xssl_decrypt(std::string envelope, std::string privatePem);
