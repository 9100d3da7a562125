/*
 * Sets the contract between the compliance code and whatever carries its requests to the consent
 * backend. Each operation pairs a request record with a success and an error handler, and the two
 * handler types are the same for all operations. The type of a handler therefore does not tell
 * which reply record it will get; the reply named at each operation does, and an implementation
 * has to keep to it. Requests come by const reference, so an implementation must copy what it
 * needs after the call returns, while handlers come by value and can be moved into the pending
 * work.
 */
#pragma once

#include "framework/consent/Adapters/Request/AcceptConsentRequest.h"
#include "framework/consent/Adapters/Request/AcceptToSRequest.h"
#include "framework/consent/Adapters/Request/CCPAStatusAttributionSdkRequest.h"
#include "framework/consent/Adapters/Request/CCPAStatusRequest.h"
#include "framework/consent/Adapters/Request/DeletePersonalDataRequestRequest.h"
#include "framework/consent/Adapters/Request/DenyConsentRequest.h"
#include "framework/consent/Adapters/Request/GetLanguageContentRequest.h"
#include "framework/consent/Adapters/Request/GetLastAmendedLegalRequest.h"
#include "framework/consent/Adapters/Request/GetTextRequest.h"
#include "framework/consent/Adapters/Request/GetUserDataRequest.h"
#include "framework/consent/Adapters/Request/ShowPersonalDataRequestRequest.h"
#include "framework/consent/Adapters/Request/VerifyEmailForShowPersonalDataRequest.h"
#include "framework/interfaces/Services/Compliance/ComplianceServiceConsts.h"

namespace Corvane::Framework::Services::Compliance::Adapters {

// The consent backend: every operation sends its request and returns at once; exactly one of its
// two handlers is called later, on the main thread. The success handler gets the operation's
// reply record (see each operation) and the reply body.
class IComplianceAdapter {
public:
    using SuccessHandler = ComplianceServiceConsts::InternalPostStatusSuccessHandler;
    using ErrorHandler = ComplianceServiceConsts::InternalPostStatusErrorHandler;

    // Virtual so that an implementation owned through a pointer to this interface is destroyed in
    // full, with the HTTP adapters it holds; otherwise deleting it that way would be undefined
    // behaviour. The operations below are pure virtual: adding one obliges each implementing class
    // to define it, or the class stays abstract and cannot be made. Several operations share a
    // reply type, so changing what one reply record holds can affect handlers of the others: the
    // CCPA operations reuse the consent replies, and the three personal-data operations share one.
    virtual ~IComplianceAdapter() = default;

    // Reply: AcceptToSResponse.
    virtual void AcceptToS(const Request::AcceptToSRequest& request, SuccessHandler onSuccess,
                           ErrorHandler onError) = 0;
    // Reply: AcceptConsentResponse.
    virtual void AcceptConsent(const Request::AcceptConsentRequest& request, SuccessHandler onSuccess,
                               ErrorHandler onError) = 0;
    // Reply: DenyConsentResponse.
    virtual void DenyConsent(const Request::DenyConsentRequest& request, SuccessHandler onSuccess,
                             ErrorHandler onError) = 0;
    // Reply: AcceptConsentResponse.
    virtual void AcceptCCPA(const Request::CCPAStatusRequest& request, SuccessHandler onSuccess,
                            ErrorHandler onError) = 0;
    // Reply: DenyConsentResponse.
    virtual void DenyCCPA(const Request::CCPAStatusRequest& request, SuccessHandler onSuccess,
                          ErrorHandler onError) = 0;
    // Reply: DenyConsentResponse.
    virtual void DenyCCPAAttributionSdk(const Request::CCPAStatusAttributionSdkRequest& request,
                                        SuccessHandler onSuccess, ErrorHandler onError) = 0;
    // Reply: ShowPersonalDataRequestResponse.
    virtual void ShowPersonalDataRequest(const Request::ShowPersonalDataRequestRequest& request,
                                         SuccessHandler onSuccess, ErrorHandler onError) = 0;
    // Reply: ShowPersonalDataRequestResponse.
    virtual void VerifyEmailForShowPersonalData(const Request::VerifyEmailForShowPersonalDataRequest& request,
                                                SuccessHandler onSuccess, ErrorHandler onError) = 0;
    // Reply: ShowPersonalDataRequestResponse.
    virtual void DeletePersonalDataRequest(const Request::DeletePersonalDataRequestRequest& request,
                                           SuccessHandler onSuccess, ErrorHandler onError) = 0;
    // Reply: GetTextResponse.
    virtual void GetTextRequest(const Request::GetTextRequest& request, SuccessHandler onSuccess,
                                ErrorHandler onError) = 0;
    // Reply: GetLanguageContentResponse, taken without the signature check.
    virtual void GetLanguageContentRequest(const Request::GetLanguageContentRequest& request,
                                           SuccessHandler onSuccess, ErrorHandler onError) = 0;
    // Reply: GetUserDataResponse.
    virtual void GetUserData(const Request::GetUserDataRequest& request, SuccessHandler onSuccess,
                             ErrorHandler onError) = 0;
    // Reply: GetLastAmendedLegalResponse.
    virtual void GetLastAmendedLegal(const Request::GetLastAmendedLegalRequest& request,
                                     SuccessHandler onSuccess, ErrorHandler onError) = 0;
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters
