// Looking a simulated printer's model up in the table of supported models.
#include "PrinterModel.h"

namespace zeltrak::sim {

const SupportedModel* find_model(const std::string& name)
{
    const std::string wanted = name.empty() ? kDefaultModelWord : name;
    size_t count = 0;
    const SupportedModel* rows = supported_models(&count);
    for (size_t i = 0; i < count; ++i) {
        if (wanted == rows[i].modelText || wanted == rows[i].modelWord)
            return &rows[i];
    }
    return nullptr;
}

std::string maker_of(const SupportedModel& model)
{
    const std::string text = model.modelText;
    return text.substr(0, text.find(' '));
}

}  // namespace zeltrak::sim
