#pragma once

#include "ui/kit/Card.h"

namespace corvantine {

class DeskMarketData;

/// The breadth of the quoted symbols as a verdict, beside the day of three index funds.
class SentimentPanel : public DeskPanel
{
public:
    explicit SentimentPanel(DeskMarketData& market);
};

} // namespace corvantine
