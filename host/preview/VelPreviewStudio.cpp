/*
 * Computes the preview's lighting from a few formulas and writes it to disk, along with the
 * backdrop's checker. For the probe, the code walks levels, then faces, then texels: FaceDirection
 * turns a texel into a direction, Radiance evaluates dome and lights there for the level's
 * roughness, and Half packs each channel into 16 bits. The bytes gather in one vector, in the
 * order the KTX layout fixes, and go out in a single write.
 */
#include "host/preview/VelPreviewStudio.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Vec = std::array<float, 3>;

// Divides by the length, so a zero vector must not come in; FaceDirection's vectors have one
// component of 1 or -1 and cannot be zero.
Vec Normalized(Vec v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

float Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A light of the studio as a spherical Gaussian: amplitude * exp(sharpness * (cos - 1)).
struct Lobe {
    Vec Direction;
    float Amplitude;
    float Sharpness;
};

const Lobe Lights[] = {
    {Normalized({-0.55f, 0.65f, 0.55f}), 9.0f, 40.0f}, // key softbox
    {Normalized({0.8f, 0.25f, 0.45f}), 2.0f, 25.0f},   // fill
    {Normalized({0.1f, 0.5f, -1.0f}), 4.0f, 60.0f},    // rim
};

// The studio seen from a surface of perceptual roughness `roughness`, in direction `d`: each
// light's lobe widened by the surface's (the convolution of two Gaussians, energy kept) and the
// dome's gradient flattened towards its mean.
Vec Radiance(const Vec& d, float roughness) {
    const float t = std::clamp((d[1] + 0.25f) / 1.0f, 0.0f, 1.0f);
    const float dome = 0.05f + 0.3f * t * t * (3 - 2 * t);
    const float flattened = dome + (0.17f - dome) * std::min(1.0f, roughness * roughness);
    float value = flattened;
    // The floor keeps the division below finite at roughness 0, where the surface's sharpness
    // becomes 2e6 and leaves the lights nearly as they are.
    const float alpha = std::max(roughness * roughness, 1e-3f);
    const float surfaceSharpness = 2.0f / (alpha * alpha);
    for (const Lobe& light : Lights) {
        // At roughness 1 the surface's sharpness is 2, so the key's 40 drops to 80 / 42, about
        // 1.9, and its amplitude from 9 to about 0.43.
        const float sharpness =
            light.Sharpness * surfaceSharpness / (light.Sharpness + surfaceSharpness);
        const float amplitude = light.Amplitude * sharpness / light.Sharpness;
        value += amplitude * std::exp(sharpness * (Dot(d, light.Direction) - 1.0f));
    }
    return {value, value, value * 0.98f};
}

std::uint16_t Half(float value) {
    // Positive, finite values only (radiance); below the smallest normal half: zero.
    if (!(value > 6.1e-5f))
        return 0;
    if (value > 65504.0f)
        value = 65504.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Moves the exponent from a bias of 127 to one of 15; 1.0 gives exponent 15 and mantissa 0, so
    // 0x3C00.
    const std::uint32_t exponent = ((bits >> 23) & 0xff) - 127 + 15;
    const std::uint32_t mantissa = (bits >> 13) & 0x3ff;
    return static_cast<std::uint16_t>((exponent << 10) | mantissa);
}

// The direction of texel (x, y) of cube face `face`, as cube maps lay out their faces
// (+X, -X, +Y, -Y, +Z, -Z; rows from the top).
Vec FaceDirection(int face, int x, int y, int size) {
    // Half a texel is added to sample centres: at size 8, x = 0 gives -0.875 and x = 7 gives
    // 0.875.
    const float s = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 1.0f;
    const float t = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 1.0f;
    switch (face) {
    case 0:
        return Normalized({1, -t, -s});
    case 1:
        return Normalized({-1, -t, s});
    case 2:
        return Normalized({s, 1, t});
    case 3:
        return Normalized({s, -1, -t});
    case 4:
        return Normalized({s, -t, 1});
    default:
        return Normalized({-s, -t, -1});
    }
}

// Low byte first whatever the host's order, which is what the header's 0x04030201 announces.
void Put32(std::vector<char>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

bool VelPreviewStudio::WriteLightProbe(const QString& path, int size, QString& error) {
    // A power of two shares no bit with the number below it (8 & 7 is 0); the first test also
    // turns away zero and negatives.
    if (size < 8 || (size & (size - 1)) != 0) {
        error = QStringLiteral("the light probe's size must be a power of two, 8 or more");
        return false;
    }
    const int levels = 6;
    std::vector<char> out;
    const unsigned char identifier[12] = {0xAB, 'K',  'T',  'X',  ' ',  '1',
                                          '1',  0xBB, '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), identifier, identifier + 12);
    // Split into two literals, because \01 in one would be read as a single octal escape.
    const char key[] = "QT_IBL_BAKER_VERSION\0"
                       "1";
    const std::uint32_t keyBytes = sizeof key; // key, its terminator, "1" and its terminator
    // Rounds up to a multiple of 4: 23 bytes become 24, so the header's last word is 28 with the
    // length word.
    const std::uint32_t keyPadded = (keyBytes + 3) & ~3u;
    for (std::uint32_t value :
         {0x04030201u, 0x140Bu /* half float */, 2u, 0x1908u /* RGBA */, 0x881Au /* RGBA16F */,
          0x1908u, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), 0u, 0u, 6u,
          static_cast<std::uint32_t>(levels), 4 + keyPadded})
        Put32(out, value);
    Put32(out, keyBytes);
    out.insert(out.end(), key, key + keyBytes);
    out.resize(out.size() + (keyPadded - keyBytes), 0);
    for (int level = 0; level < levels; ++level) {
        const int side = std::max(1, size >> level);
        const float roughness = static_cast<float>(level) / static_cast<float>(levels - 1);
        // Four channels of two bytes, for one face and not all six, as KTX counts a cube map's
        // level.
        Put32(out, static_cast<std::uint32_t>(side * side * 8));
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const Vec radiance = Radiance(FaceDirection(face, x, y, side), roughness);
                    for (float channel : {radiance[0], radiance[1], radiance[2], 1.0f}) {
                        const std::uint16_t half = Half(channel);
                        out.push_back(static_cast<char>(half & 0xff));
                        out.push_back(static_cast<char>(half >> 8));
                    }
                }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(out.data(), static_cast<qint64>(out.size())) !=
            static_cast<qint64>(out.size())) {
        error = QStringLiteral("cannot write the light probe %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool VelPreviewStudio::WriteChecker(const QString& path, QString& error) {
    // The pixels start uninitialised, so all four are set below; equal ones sit on a diagonal,
    // which keeps the pattern alternating when tiled.
    QImage checker(2, 2, QImage::Format_RGB32);
    const QRgb light = qRgb(200, 200, 200), mid = qRgb(90, 90, 90);
    checker.setPixel(0, 0, light);
    checker.setPixel(1, 1, light);
    checker.setPixel(1, 0, mid);
    checker.setPixel(0, 1, mid);
    if (!checker.save(path, "PNG")) {
        error = QStringLiteral("cannot write the backdrop's checker %1").arg(path);
        return false;
    }
    return true;
}
