// What a printed page looks like: printed planes seen through a simple eye model.
#include "PrintMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "PrinterModel.h"

namespace enginetest {
namespace {

// Reflectance of solid toner in its band, from the printer model.
double solidReflectance(int plane) { return kolris::luminanceOf(kolris::planeModel(plane).solidLightness); }

// Standard sRGB decoding: a linear segment up to 0.04045, then a 2.4 power curve.
double srgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// Linear sRGB goes to XYZ, scaled by the D65 white so that white maps to 1, then to L*a*b*. f is
// the cube root with its linear segment below (6/29)^3.
Lab labOfLinear(double r, double g, double b) {
    const double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(Y) - 16.0, 500.0 * (f(X) - f(Y)), 200.0 * (f(Y) - f(Z))};
}

// Ink of each plane per pixel of r after the toner spread (3 x 3 binomial).
std::vector<std::vector<float>> spreadInk(const Planes& planes, const Rect& r) {
    // A one-plane page is K only. A four-plane page is in C, M, Y, K order, so ink.back() is K in
    // both cases.
    const char* names = planes.count == 1 ? "K" : "CMYK";
    std::vector<std::vector<float>> ink;
    for (const char* n = names; *n; ++n) {
        std::vector<float> v(size_t(r.w) * size_t(r.h));
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Coordinates clamp to the page, so pixels beyond an edge repeat the edge
                        // pixel instead of reading outside the plane.
                        const int px = std::clamp(r.x + x + dx, 0, planes.width - 1);
                        const int py = std::clamp(r.y + y + dy, 0, planes.height - 1);
                        // The weights are 1-2-1 in each direction, with corners 1, edges 2 and
                        // centre 4, for a total of 16. A lone set pixel gives 4/16 = 0.25 to
                        // itself and 1/16 to each diagonal.
                        sum += pixel(planes, *n, px, py) * (dx ? 1 : 2) * (dy ? 1 : 2);
                    }
                v[size_t(y) * r.w + x] = float(sum) / 16.0f;
            }
        ink.push_back(std::move(v));
    }
    return ink;
}

// Linear R, G, B reflectance of each pixel.
std::vector<std::vector<double>> reflectance(const Planes& planes, const Rect& r) {
    const auto ink = spreadInk(planes, r);
    const size_t n = size_t(r.w) * size_t(r.h);
    std::vector<std::vector<double>> rgb(3, std::vector<double>(n));
    const double rk = solidReflectance(3);
    for (size_t i = 0; i < n; ++i) {
        // K darkens all three bands. For example, ink 0.5 with a solid reflectance of 0.1 leaves 1
        // - 0.5 * 0.9 = 0.55.
        const double k = 1.0 - ink.back()[i] * (1.0 - rk);
        for (int c = 0; c < 3; ++c) {
            // C, M and Y each darken only their own band (red, green, blue) and multiply with K. A
            // one-plane page has no own-toner term.
            const double own = planes.count == 4 ? 1.0 - ink[size_t(c)][i] * (1.0 - solidReflectance(c)) : 1.0;
            rgb[size_t(c)][i] = own * k;
        }
    }
    return rgb;
}

// The blur is separable, horizontal then vertical, with a kernel cut at 3 sigma and normalised to
// sum 1 so flat areas keep their value. Edges clamp.
void gaussianBlur(std::vector<double>& v, int w, int h, double sigma) {
    const int reach = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * reach + 1));
    double total = 0;
    for (int i = -reach; i <= reach; ++i) total += kernel[size_t(i + reach)] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& k : kernel) k /= total;
    std::vector<double> tmp(v.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0;
            for (int i = -reach; i <= reach; ++i) s += kernel[size_t(i + reach)] * v[size_t(y) * w + std::clamp(x + i, 0, w - 1)];
            tmp[size_t(y) * w + x] = s;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0;
            for (int i = -reach; i <= reach; ++i) s += kernel[size_t(i + reach)] * tmp[size_t(std::clamp(y + i, 0, h - 1)) * w + x];
            v[size_t(y) * w + x] = s;
        }
}

// Sigma (pixels) of a Gaussian whose response is 1/2 at 20 lpi.
double eyeSigma(int dpi) { return std::sqrt(std::log(2.0) / 2.0) / M_PI / 20.0 * dpi; }

// An in-place radix-2 FFT: a bit-reversal permutation, then butterflies of doubling length. The
// size must be a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        // The negative exponent makes this the forward transform.
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> t = 1;
            for (size_t k = 0; k < len / 2; ++k, t *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * t;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

double Lab::chroma() const { return std::hypot(a, b); }

Lab srgbLab(int r, int g, int b) { return labOfLinear(srgbToLinear(r / 255.0), srgbToLinear(g / 255.0), srgbToLinear(b / 255.0)); }

bool pixel(const Planes& planes, char plane, int x, int y) {
    const auto& p = planes.plane(plane);
    // Rows are planeLineBytes long, with 8 pixels per byte, most significant bit first. For
    // example, x = 10 reads byte 1, bit 5.
    return (p[size_t(y) * planes.planeLineBytes() + size_t(x / 8)] >> (7 - x % 8)) & 1;
}

Lab meanColour(const Planes& planes, const Rect& r) {
    const auto rgb = reflectance(planes, r);
    double m[3];
    for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (double v : rgb[size_t(c)]) s += v;
        // The average is taken in linear reflectance, and only the mean is converted to Lab.
        m[c] = s / double(rgb[size_t(c)].size());
    }
    return labOfLinear(m[0], m[1], m[2]);
}

std::vector<double> eyeLightness(const Planes& planes, const Rect& r, int dpi) {
    auto rgb = reflectance(planes, r);
    // Each channel is blurred in linear reflectance before L* is taken, which mirrors how light
    // mixes.
    for (auto& c : rgb) gaussianBlur(c, r.w, r.h, eyeSigma(dpi));
    std::vector<double> L(rgb[0].size());
    for (size_t i = 0; i < L.size(); ++i) L[i] = labOfLinear(rgb[0][i], rgb[1][i], rgb[2][i]).L;
    return L;
}

double eyePeakToPeak(const Planes& planes, const Rect& r, int dpi) {
    const auto L = eyeLightness(planes, r, dpi);
    // The margin equals the blur's reach. At 600 dpi, sigma is about 5.62 pixels, which gives a
    // margin of 17.
    const int margin = int(std::ceil(3 * eyeSigma(dpi)));
    double lo = 1e9, hi = -1e9;
    for (int y = margin; y < r.h - margin; ++y)
        for (int x = margin; x < r.w - margin; ++x) {
            lo = std::min(lo, L[size_t(y) * r.w + x]);
            hi = std::max(hi, L[size_t(y) * r.w + x]);
        }
    return hi - lo;
}

Peak lowFrequencyPeak(const Planes& planes, const Rect& r, int dpi, double maxLpi) {
    const auto rgb = reflectance(planes, r);
    std::vector<std::vector<std::complex<double>>> rows(size_t(r.h), std::vector<std::complex<double>>(size_t(r.w)));
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const size_t i = size_t(y) * r.w + x;
            // Lightness is taken per pixel with no eye filter, and rows are transformed first,
            // then each column.
            rows[size_t(y)][size_t(x)] = labOfLinear(rgb[0][i], rgb[1][i], rgb[2][i]).L;
        }
    for (auto& row : rows) fft(row);
    std::vector<std::complex<double>> col(size_t(r.h));
    Peak best;
    const double n = double(r.w) * r.h;
    for (int kx = 0; kx < r.w; ++kx) {
        for (int y = 0; y < r.h; ++y) col[size_t(y)] = rows[size_t(y)][size_t(kx)];
        fft(col);
        // Bins above half stand for negative frequencies, so fx runs from -w/2 + 1 to w/2.
        const int fx = kx <= r.w / 2 ? kx : kx - r.w;
        for (int ky = 0; ky < r.h; ++ky) {
            const int fy = ky <= r.h / 2 ? ky : ky - r.h;
            if (!fx && !fy) continue;
            // The frequency is cycles per patch times dpi over size. For example, fx = 8 on 512
            // pixels at 600 dpi gives about 9.4 lpi.
            const double lpi = std::hypot(double(fx) * dpi / r.w, double(fy) * dpi / r.h);
            if (lpi >= maxLpi) continue;
            // A cosine of amplitude A gives magnitude A * n / 2 in each of its two bins, so 4|X| /
            // n = 2A is its peak-to-peak swing. The mean (DC) bin is skipped above.
            const double dL = 4.0 * std::abs(col[size_t(ky)]) / n;
            if (dL > best.dL) best = {lpi, dL};
        }
    }
    return best;
}

long isolatedPixels(const Planes& planes, char plane, const Rect& r) {
    long count = 0;
    // The one-pixel border of r is skipped so that every neighbour read stays inside r. Pixels on
    // the border are never counted.
    for (int y = r.y + 1; y < r.y + r.h - 1; ++y)
        for (int x = r.x + 1; x < r.x + r.w - 1; ++x) {
            if (!pixel(planes, plane, x, y)) continue;
            bool alone = true;
            // The break leaves only the dx loop; `alone` stops the dy loop.
            for (int dy = -1; dy <= 1 && alone; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && pixel(planes, plane, x + dx, y + dy)) {
                        alone = false;
                        break;
                    }
            count += alone;
        }
    return count;
}

}  // namespace enginetest
