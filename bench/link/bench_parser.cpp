// Parser throughput on a stream of valid packets and on pure noise, each beside its ratio to a
// 12 Mbit/s link (1.5 MB/s). Targets: valid stream >= 100x the link, noise >= 5x.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "hvpacket.h"
#include "hvpacketinterface.h"
#include "ringbuffer.h"

static constexpr double LinkBytesPerSecond = 1.5e6;
static constexpr size_t Burst = 4096;

// Builds whole frames until the size is reached, so the stream ends on a frame boundary and can
// run past the requested bytes by up to one frame.
static std::vector<uint8_t> validStream(size_t bytes)
{
    // Fixed seeds here and in noiseStream give every run the same bytes to parse.
    std::mt19937 random(7);
    std::vector<uint8_t> out;
    uint8_t frame[HV_PACKET_MAX_FRAME];
    while (out.size() < bytes) {
        hvPacket_t p;
        p.command = uint8_t(random() & 0xFF);
        // Payload lengths run from 0 to HV_PACKET_MAX_DATA inclusive, so empty and full packets
        // both occur.
        p.data_length = uint8_t(random() % (HV_PACKET_MAX_DATA + 1));
        for (int i = 0; i < p.data_length; ++i)
            p.data[i] = uint8_t(random());
        const int n = packetFrame(&p, frame);
        out.insert(out.end(), frame, frame + n);
    }
    return out;
}

static std::vector<uint8_t> noiseStream(size_t bytes)
{
    std::mt19937 random(11);
    std::vector<uint8_t> out(bytes);
    for (uint8_t &b : out)
        b = uint8_t(random());
    return out;
}

// Feeds the stream in serial-sized bursts, parsing after each as the interface does.
static void parseStream(benchmark::State &state, const std::vector<uint8_t> &stream)
{
    // One ring is kept across all iterations, so bytes left unparsed at the end of a pass stay in
    // it for the next.
    RingBuffer *ring = ringBufferCreate(hvPacketInterface::RingSize);
    size_t packets = 0;
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += Burst) {
            const size_t end = std::min(stream.size(), at + Burst);
            for (size_t i = at; i < end; ++i)
                ringBufferPush(ring, stream[i]);
            hvPacket_t p;
            // Drains every packet the burst completed before pushing the next burst, as the
            // interface would after a serial read.
            while (hvPacketInterface::parseReceived(ring, &p))
                ++packets;
        }
    }
    benchmark::DoNotOptimize(packets);
    const double bytes = double(stream.size()) * double(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
    // kIsRate divides by elapsed time, so x_link is throughput over 1.5 MB/s: 150 MB/s gives 100.
    state.counters["x_link"] = benchmark::Counter(bytes / LinkBytesPerSecond, benchmark::Counter::kIsRate);
    ringBufferFree(ring);
}

// The 1 MiB streams are built before parseStream runs, so building them is not timed.
static void BM_ParseValidStream(benchmark::State &state) { parseStream(state, validStream(1 << 20)); }
static void BM_ParseNoise(benchmark::State &state) { parseStream(state, noiseStream(1 << 20)); }

BENCHMARK(BM_ParseValidStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNoise)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
