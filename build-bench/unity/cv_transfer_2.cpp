#include "src/transfer/least/TransferListManager.cpp"
