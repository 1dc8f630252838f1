// A typical socket message (ten integers, three wide texts, one time) as a
// property bag: written to bytes and read back with its fields, side by side
// with RapidJSON writing and parsing the same fields, and with a plain
// memcpy of the bag's bytes as the ceiling. Each benchmark times all three
// over the same number of messages and reports nanoseconds per message and
// ours / theirs in time as "ratio_json" and "ratio_memcpy" (below 1 means ours
// is faster); the pairs "bag-save", "bag-load" and "bag-roundtrip" are printed
// at the end in throughput (above 1 means ours is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/textconv.h"
#include "ratios.h"

namespace {

constexpr int kMessages = 20000;
constexpr int kInts = 10;
constexpr int kTimeId = 14;
const wchar_t* const kTexts[3] = {L"Agent 4711 \u00c5sa Lindstr\u00f6m", L"Queue: Support (Level 2)",
                                  L"+46 8 555 010 99"};

struct Message {
    int ints[kInts];
    CString texts[3];
    std::string utf8[3];
    std::int64_t time;
};

Message MakeMessage()
{
    Message m{};
    for (int i = 0; i < kInts; ++i)
        m.ints[i] = 1000 * i + 7;
    for (int i = 0; i < 3; ++i) {
        m.texts[i] = kTexts[i];
        m.utf8[i] = platform::WideToUtf8(kTexts[i]);
    }
    m.time = 1700000000;
    return m;
}

boost::intrusive_ptr<CQorPropertyBag> MakeBag(const Message& m)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = new CQorPropertyBag(819171, L"Message");
    for (int i = 0; i < kInts; ++i)
        bag->AddProperty(new CQorProperty(i + 1, new CQorValueSimple(m.ints[i]), L""), 0x7FFFFFFF);
    for (int i = 0; i < 3; ++i)
        bag->AddProperty(new CQorProperty(kInts + 1 + i, new CQorValueSimple(m.texts[i]), L""), 0x7FFFFFFF);
    bag->AddProperty(new CQorProperty(kTimeId, new CQorValueSimple(CQorTime(m.time)), L""), 0x7FFFFFFF);
    return bag;
}

// --- ours

std::vector<BYTE> WriteBag(CQorPropertyBag& bag, CMemFile& file)
{
    file.SetLength(0);
    CArchive ar(&file, CArchive::store);
    bag.Save(ar);
    ar.Close();
    std::vector<BYTE> out(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

std::int64_t ReadBag(std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    boost::intrusive_ptr<CQorPropertyBag> bag = LoadQorPropertyBag(ar);
    ar.Abort();
    std::int64_t sum = 0;
    for (int i = 0; i < kInts; ++i)
        sum += bag->GetIntValueDef(i + 1, 0);
    for (int i = 0; i < 3; ++i)
        sum += bag->GetStringValueDef(kInts + 1 + i, CString()).GetLength();
    sum += bag->GetTimeValueDef(kTimeId, CQorTime(0)).GetTime();
    return sum;
}

// --- RapidJSON

void WriteJson(const Message& m, rapidjson::StringBuffer& buffer)
{
    static const char* const names[kInts] = {"i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10"};
    static const char* const textNames[3] = {"t1", "t2", "t3"};
    buffer.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (int i = 0; i < kInts; ++i) {
        writer.Key(names[i]);
        writer.Int(m.ints[i]);
    }
    for (int i = 0; i < 3; ++i) {
        writer.Key(textNames[i]);
        writer.String(m.utf8[i].data(), static_cast<rapidjson::SizeType>(m.utf8[i].size()));
    }
    writer.Key("time");
    writer.Int64(m.time);
    writer.EndObject();
}

std::int64_t ReadJson(const char* text)
{
    static const char* const names[kInts] = {"i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10"};
    static const char* const textNames[3] = {"t1", "t2", "t3"};
    rapidjson::Document doc;
    doc.Parse(text);
    std::int64_t sum = 0;
    for (int i = 0; i < kInts; ++i)
        sum += doc[names[i]].GetInt();
    for (int i = 0; i < 3; ++i)
        sum += doc[textNames[i]].GetStringLength();
    sum += doc["time"].GetInt64();
    return sum;
}

template <class F>
double NanosPerMessage(F&& f)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i)
        f();
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kMessages;
}

enum class Direction { Write, Read, Both };

void Compare(benchmark::State& state, Direction direction, const char* pairName)
{
    qorbench::RatioPair pair(pairName);
    QorRegisterPropertyTypes(CQorValueConstructor::GetInstance());
    const Message message = MakeMessage();
    boost::intrusive_ptr<CQorPropertyBag> bag = MakeBag(message);
    CMemFile file;
    std::vector<BYTE> bagBytes = WriteBag(*bag, file);
    rapidjson::StringBuffer json;
    WriteJson(message, json);
    const std::string jsonText = json.GetString();
    std::vector<BYTE> copyTarget(bagBytes.size());

    double ours = 0, theirs = 0, ceiling = 0;
    for (auto _ : state) {
        double o = 0, j = 0, c = 0;
        if (direction != Direction::Read) {
            o += NanosPerMessage([&] { benchmark::DoNotOptimize(WriteBag(*bag, file)); });
            j += NanosPerMessage([&] {
                WriteJson(message, json);
                benchmark::DoNotOptimize(json.GetSize());
            });
        }
        if (direction != Direction::Write) {
            o += NanosPerMessage([&] { benchmark::DoNotOptimize(ReadBag(bagBytes)); });
            j += NanosPerMessage([&] { benchmark::DoNotOptimize(ReadJson(jsonText.c_str())); });
        }
        int copies = direction == Direction::Both ? 2 : 1;
        c = NanosPerMessage([&] {
            for (int k = 0; k < copies; ++k) {
                std::memcpy(copyTarget.data(), bagBytes.data(), bagBytes.size());
                benchmark::ClobberMemory();
            }
        });
        state.SetIterationTime(o * kMessages / 1e9);
        pair.Add(o, j);
        ours += o;
        theirs += j;
        ceiling += c;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ns_bag"] = ours / runs;
    state.counters["ns_rapidjson"] = theirs / runs;
    state.counters["ns_memcpy"] = ceiling / runs;
    state.counters["ratio_json"] = theirs > 0 ? ours / theirs : 0;
    state.counters["ratio_memcpy"] = ceiling > 0 ? ours / ceiling : 0;
    state.counters["bag_bytes"] = static_cast<double>(bagBytes.size());
    state.counters["json_bytes"] = static_cast<double>(jsonText.size());
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_PropertyBagWrite_vs_RapidJSON(benchmark::State& state)
{
    Compare(state, Direction::Write, "bag-save");
}
BENCHMARK(BM_PropertyBagWrite_vs_RapidJSON)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PropertyBagRead_vs_RapidJSON(benchmark::State& state)
{
    Compare(state, Direction::Read, "bag-load");
}
BENCHMARK(BM_PropertyBagRead_vs_RapidJSON)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PropertyBagRoundTrip_vs_RapidJSON(benchmark::State& state)
{
    Compare(state, Direction::Both, "bag-roundtrip");
}
BENCHMARK(BM_PropertyBagRoundTrip_vs_RapidJSON)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
