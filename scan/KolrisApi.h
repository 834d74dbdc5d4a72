// KolrisApi: the colour engine as the scan path uses it, scaling scanned lines into output lines.
#pragma once

#include <cstddef>

struct ScanSettings;

// One engine instance per conversion: set up from the settings' geometry
// (scale factors output over scan resolution x 10000, the adjustment values
// as (value - 50) x 2 for brightness and contrast, engineFlags as the
// record's flags), fed chunks of scanned lines, ended.
class KolrisApi {
public:
    KolrisApi() = default;
    ~KolrisApi();
    KolrisApi(const KolrisApi&) = delete;
    KolrisApi& operator=(const KolrisApi&) = delete;

    // 0, or -1 when the engine refuses the record.
    int caculate_parameter(const ScanSettings& settings);
    // Pixels and bytes of one line as the engine writes it; the engine's
    // width can differ from the output image's by a few pixels.
    int line_pixels() const { return m_pixels; }
    size_t line_bytes() const { return m_lineBytes; }
    // Most output lines one call with `lines` input lines can give.
    int max_output_lines(int lines) const;
    // Converts lines scanned lines starting at image line lineIndex into out
    // (room for max_output_lines). The output lines written, or -1.
    int process(const unsigned char* in, unsigned char* out, int lines, int lineIndex);
    // Ends the engine job ("end kolris job").
    void endjob();

private:
    long m_handle = -1;
    int m_pixels = 0;
    size_t m_lineBytes = 0;
    unsigned m_scaleY = 10000;
};
