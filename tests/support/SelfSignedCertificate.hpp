#pragma once

#include <memory>

struct evp_pkey_st;
struct x509_st;

namespace dovrel::test {

// A fresh key and a certificate for 127.0.0.1 signed by that key alone, valid for an hour.
// No certificate authority vouches for it, so a client that verifies its peers refuses it.
class SelfSignedCertificate {
public:
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    x509_st* certificate() const { return certificate_; }
    evp_pkey_st* key() const { return key_; }

private:
    evp_pkey_st* key_ = nullptr;
    x509_st* certificate_ = nullptr;
};

} // namespace dovrel::test
