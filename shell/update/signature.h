#pragma once
// Ed25519 verification of the update information, in its strict form: the
// signature's scalar below the group order, neither its point R nor the key
// of small order, and the recomputed R equal to the signature's R byte for
// byte (RFC 8032 with SHA-512).

#include <array>
#include <cstdint>
#include <span>

namespace shell::update {

using PublicKey = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;

// A valid compressed point of the curve, in the prime-order group and not of
// small order: the only keys the program accepts.
bool is_valid_public_key(const PublicKey& key);

// Whether `signature` signs the message made of the signing context followed
// by the signed bytes.
bool verify_signature(const PublicKey& key, std::span<const std::uint8_t> context, std::span<const std::uint8_t> bytes,
                      const Signature& signature);

}  // namespace shell::update
