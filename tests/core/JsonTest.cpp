/*
 * Checks that records described to the JSON layer are written and read back without loss, and that
 * reading is strict: one bad value rejects the record.
 */
#include "core/Json.h"

#include "core/Text.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

enum class Colour { red, green };
// The texts stand in the order of the enumerators.
constexpr auto enumTexts(Colour)
{
    return std::array{u"Red", u"Green"};
}

struct Sample {
    QUuid id;
    QDateTime at;
    Colour colour = Colour::red;
    qint64 count = 0;
    QStringList notes;
    std::optional<double> price;

    bool operator==(const Sample&) const = default;
};
// This list gives the keys and their order in the output.
BOOST_DESCRIBE_STRUCT(Sample, (), (id, at, colour, count, notes, price))

const QByteArray sampleJson = R"({"id":"0A1B2C3D-0000-4000-8000-00000000000F","at":"2025-11-17T15:00:00Z",)"
                              R"("colour":"Green","count":9007199254740993,"notes":["é \"q\" \\ \u000a"]})";

TEST(Json, ARecordSurvivesTheRoundTripByteForByte)
{
    const auto sample = Json::decode<Sample>(sampleJson);
    EXPECT_EQ(sample.at, newYorkTime("2025-11-17 10:00"));
    EXPECT_EQ(sample.notes, QStringList{u"é \"q\" \\ \n"_s});
    // The count is 2^53 + 1, which a double cannot hold, so it must pass through as an integer.
    // The empty price is left out, not written as null.
    EXPECT_EQ(Json::encode(sample), sampleJson);
    EXPECT_EQ(Json::decode<QList<double>>(Json::encode(QList{0.1 + 0.2, 1e300})), (QList{0.1 + 0.2, 1e300}));
}

TEST(Json, OneWrongValueFailsTheWholeRecord)
{
    // Inserting an undefined value removes the key, so that case is a missing field. 1e19 exceeds
    // 64 bits, and an optional price may be absent but not of a wrong type.
    const std::pair<const char*, QJsonValue> faults[] = {
        {"id", u"{0A1B2C3D-0000-4000-8000-00000000000F}"_s},
        {"at", u"2025-02-30T15:00:00Z"_s},
        {"at", 5},
        {"colour", u"green"_s},
        {"count", 1.5},
        {"count", 1e19},
        {"count", u"1"_s},
        {"count", QJsonValue::Null},
        {"count", QJsonValue::Undefined},
        {"notes", QJsonArray{1}},
        {"price", true},
    };
    for (const auto& [key, value] : faults) {
        // Parsed anew so that each record has just one fault.
        QJsonObject object = Json::parse(sampleJson).toObject();
        object.insert(QLatin1StringView(key), value);
        EXPECT_FALSE(Json::tryDecode<Sample>(Json::serialize(object))) << key;
    }
    EXPECT_FALSE(Json::tryDecode<Sample>(sampleJson.chopped(1)));
    EXPECT_FALSE(Json::tryDecode<QList<int>>("[3000000000]"));
}

} // namespace
} // namespace corvantine
