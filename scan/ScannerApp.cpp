// The scan pipeline: session into the cache, then conversion into the output file.
#include "scan/ScannerApp.h"

#include "common/Log.h"
#include "common/SystemPaths.h"
#include "scan/ImageTrans.h"
#include "scan/ScanCache.h"
#include "scan/ScanGeometry.h"
#include "scan/ScanResult.h"
#include "scan/ScanSettings.h"
#include "scan/Scanner.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// receive_page refuses any data answer longer than this buffer.
constexpr int kBufferSize = 64 * 1024;
constexpr int kAttempts = 3;
constexpr int kChunkLines = 3;

void set_progress(ScanSettings* s, int progress)
{
    s->progress = progress;
    if (s->callback)
        s->callback(s);
}

// Only start-up failures are retried. Cancels, parameter errors and the device's end codes end the
// attempts.
bool retried(int result)
{
    return result == SCAN_IO_ERROR || result == SCAN_BUSY || result == SCAN_LOCK_FAILED;
}

}  // namespace

ScannerApp::ScannerApp(DeviceIOManager* manager)
    : m_scanner(std::make_unique<Scanner>(manager)),
      m_trans(std::make_unique<ImageTrans>()),
      m_cache(std::make_unique<ScanCache>())
{
}

ScannerApp::~ScannerApp() = default;

void ScannerApp::set_cancel(bool cancel)
{
    m_scanner->set_cancel(cancel);
}

void ScannerApp::set_network_port(int port)
{
    m_scanner->set_port(port);
}

int ScannerApp::last_lock_status() const
{
    return m_scanner->last_lock_status();
}

int ScannerApp::save_scan_data(ScanSettings* s, const char* data, int len)
{
    // A failed cache write makes receive_page stop with SCAN_IO_ERROR, which start_scan retries.
    if (m_cache->write_cache_write(data, len) != 0)
        return -1;
    s->received += len;
    // In 64 bits: a 1200 dpi colour page is more than 2^31 / 100 bytes. Below
    // 100 until the device ends the page (JPEG data is smaller than the
    // expected raw size, raw data may come with a trailer).
    int64_t percent = s->expectedBytes > 0 ? s->received * 100 / s->expectedBytes : 0;
    // Example: expected 10,000,000 and received 9,950,000 give 99; received 10,200,000 gives 102,
    // which is held at 99.
    if (percent > 99)
        percent = 99;
    // The callback runs only when the percentage changes, so many 64 KiB pieces can pass without a
    // call.
    if (int(percent) != s->progress)
        set_progress(s, int(percent));
    return 0;
}

int ScannerApp::start_scan(Printer_struct* printer, ScanSettings* s)
{
    const unsigned pauseMs = zeltrak::paths::testPeriodMs("ZELTRAK_SCAN_RETRY_MS", 100);
    int result = SCAN_IO_ERROR;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        // Each attempt starts from an empty cache and a zero count.
        if (m_cache->write_cache_init(s->cacheKind) != 0)
            return SCAN_IO_ERROR;
        s->received = 0;
        // Passes this object as the sink, so each data piece comes back through save_scan_data.
        result = m_scanner->flat_scan(printer, s, *this);
        if (!retried(result))
            break;
    }
    // A scanner that could not be locked in any attempt stayed in use.
    return result == SCAN_LOCK_FAILED ? SCAN_PARAMETER_ERROR : result;
}

int ScannerApp::trans_process(ScanSettings* s)
{
    // Whole bytes per pixel: 24 bits give 3 (RGB), 8 bits give 1.
    const int components = s->scanBits / 8;
    if (m_cache->read_cache_init(s->cacheKind, s->scanWidth, s->scanLines, components) != 0) {
        pklog("scan: cache cannot be read: %s", s->cacheKind == ScanCache::KIND_JPEG ? m_cache->jpeg_error() : "");
        return -1;
    }
    const int lineBytes = s->scanWidth * components;
    // Three lines per read. Example: a width of 2550 in RGB gives 7650 bytes per line and a
    // 22,950-byte chunk.
    std::vector<char> chunk(size_t(lineBytes) * kChunkLines);
    int result = m_trans->init(*s);
    // The loop stops at the first nonzero result from init or process.
    for (int line = 0; result == 0 && line < s->scanLines;) {
        if (m_scanner->cancelled()) {
            result = -1;
            break;
        }
        // The last chunk may be shorter: 100 lines are read as 33 chunks of 3 and then 1.
        const int want = std::min(kChunkLines, s->scanLines - line);
        const int got = m_cache->read_cache_read(s->cacheKind, chunk.data(), lineBytes, want);
        // Fewer lines than asked for means the cache holds less than the geometry promised.
        if (got != want) {
            pklog("scan: %d of %d lines in the cache", line + (got > 0 ? got : 0), s->scanLines);
            result = -1;
            break;
        }
        result = m_trans->process(reinterpret_cast<const unsigned char*>(chunk.data()), got, line);
        line += got;
    }
    // Runs after a failure too, so reading is ended in every case; its own failure also fails the
    // result.
    if (m_cache->read_cache_exit(s->cacheKind) != 0) {
        pklog("scan: %s", m_cache->jpeg_error());
        result = -1;
    }
    // finish runs only after a clean pass; any failure abandons the engine's output instead.
    if (result == 0)
        result = m_trans->finish();
    if (result != 0)
        m_trans->abandon();
    return result;
}

int ScannerApp::scan(Printer_struct* printer, ScanSettings* s)
{
    if (!s)
        return SCAN_IO_ERROR;
    s->imageTrans = m_trans.get();
    s->printer = printer;
    s->received = 0;
    // The buffer lives only for this call, which is why the pointer and size in s are cleared
    // before returning.
    std::vector<char> buffer(kBufferSize);
    s->buffer = buffer.data();
    s->bufferSize = kBufferSize;
    m_scanner->set_cancel(false);

    int result = SCAN_IO_ERROR;
    // The cache is prepared only when the geometry succeeds; otherwise the result stays
    // SCAN_IO_ERROR.
    if (compute_scan_geometry(s) == 0 && m_cache->prepare(s->cachePath) == 0)
        result = start_scan(printer, s);
    // The write cache is closed even after a failure; a failed close only changes a successful
    // result.
    if (m_cache->write_cache_exit() != 0 && result == SCAN_OK)
        result = SCAN_IO_ERROR;
    if (result == SCAN_OK) {
        // The device has ended the page: all of it is here.
        set_progress(s, 100);
        if (trans_process(s) != 0) {
            pklog("scan: conversion failed");
            // A conversion stopped by set_cancel is reported as a cancel, not as a conversion
            // failure.
            result = m_scanner->cancelled() ? SCAN_CANCELLED : SCAN_CONVERT_FAILED;
        }
    }
    set_progress(s, result == SCAN_OK ? -2 : -3);
    // The cache file is removed on success and on failure alike.
    m_cache->remove();
    s->buffer = nullptr;
    s->bufferSize = 0;
    return result;
}
