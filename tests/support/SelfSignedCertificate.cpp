/*
 * Generates a P-256 key, fills in an X.509 certificate that names itself as issuer, and signs it
 * with that same key. The object owns both OpenSSL handles until its destructor frees them.
 */
#include "SelfSignedCertificate.hpp"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <stdexcept>

namespace dovrel::test {

SelfSignedCertificate::SelfSignedCertificate()
    : key_(EVP_EC_gen("P-256")), certificate_(X509_new()) {
    if (key_ == nullptr || certificate_ == nullptr) {
        // The destructor does not run when the constructor throws, so both are freed here;
        // OpenSSL's free functions accept null.
        EVP_PKEY_free(key_);
        X509_free(certificate_);
        throw std::runtime_error("self-signed certificate: no key");
    }
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate_), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
    X509_set_pubkey(certificate_, key_);
    X509_NAME* name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate_, name);
    // Signing comes last because the signature covers the fields set above.
    if (X509_sign(certificate_, key_, EVP_sha256()) == 0) {
        EVP_PKEY_free(key_);
        X509_free(certificate_);
        throw std::runtime_error("self-signed certificate: signing failed");
    }
}

SelfSignedCertificate::~SelfSignedCertificate() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

} // namespace dovrel::test
